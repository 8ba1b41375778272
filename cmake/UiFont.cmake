# The screen font for Qt-shaped text, from the npm registry (tools/fonts/fetch_vazirmatn.cmake).
# Pinned by version and digest; the package is kept in the build tree, so it is fetched once.
set(DORVI_VAZIRMATN_VERSION 33.0.3)
set(DORVI_VAZIRMATN_SHA512
    7db8cd73408c8dacd9a487a05b3cfd3871b323500f15ba13fb1ed979c5e5502b437bf9e4cb1ee0b424d99d64bff9e7971bb7db7d7ca608f28923c12c9ccde2ab)
set(_dorvi_ui_fonts ${DORVI_APP_DIR}/assets/fonts/Vazirmatn-FD-Regular.ttf
    ${DORVI_APP_DIR}/assets/fonts/Vazirmatn-FD-Bold.ttf ${DORVI_APP_DIR}/assets/fonts/Vazirmatn-OFL.txt)
add_custom_command(OUTPUT ${_dorvi_ui_fonts}
  COMMAND ${CMAKE_COMMAND} -DCACHE=${CMAKE_BINARY_DIR}/_deps/vazirmatn -DOUT=${DORVI_APP_DIR}/assets/fonts
          -DVERSION=${DORVI_VAZIRMATN_VERSION} -DSHA512=${DORVI_VAZIRMATN_SHA512}
          -P ${CMAKE_SOURCE_DIR}/tools/fonts/fetch_vazirmatn.cmake
  DEPENDS ${CMAKE_SOURCE_DIR}/tools/fonts/fetch_vazirmatn.cmake
  COMMENT "Taking the screen font from the vazirmatn package")
add_custom_target(uifont DEPENDS ${_dorvi_ui_fonts})
add_dependencies(appdir uifont)
