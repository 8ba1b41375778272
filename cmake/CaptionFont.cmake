# The caption font: derived at build time from an openly licensed font, with blank filler and
# marker glyphs (tools/fonts/make_caption_font.py). Included after the appdir target exists.
set(DORVI_CAPTION_FONT_SOURCE /usr/share/fonts/truetype/noto/NotoNaskhArabic-Regular.ttf
    CACHE FILEPATH "Font the caption font is derived from (fonts-noto-core)")
set(DORVI_CAPTION_FONT ${DORVI_APP_DIR}/assets/fonts/DorviCaption-Regular.ttf)

# The font script needs fontTools, which Debian installs for its own python3 (python3-fonttools).
set(_dorvi_font_python "")
foreach(_py /usr/bin/python3 ${Python3_EXECUTABLE} python3)
  if(NOT _dorvi_font_python)
    execute_process(COMMAND ${_py} -c "import fontTools" RESULT_VARIABLE _rc OUTPUT_QUIET ERROR_QUIET)
    if(_rc EQUAL 0)
      set(_dorvi_font_python ${_py})
    endif()
  endif()
endforeach()
if(NOT _dorvi_font_python)
  message(FATAL_ERROR "The caption font needs Python's fontTools: apt-get install python3-fonttools")
endif()
if(NOT EXISTS ${DORVI_CAPTION_FONT_SOURCE})
  message(FATAL_ERROR "Caption font source ${DORVI_CAPTION_FONT_SOURCE} is missing: apt-get install fonts-noto-core")
endif()

add_custom_command(OUTPUT ${DORVI_CAPTION_FONT}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${DORVI_APP_DIR}/assets/fonts
  COMMAND ${_dorvi_font_python} ${CMAKE_SOURCE_DIR}/tools/fonts/make_caption_font.py
          --in ${DORVI_CAPTION_FONT_SOURCE} --out ${DORVI_CAPTION_FONT}
  DEPENDS ${CMAKE_SOURCE_DIR}/tools/fonts/make_caption_font.py ${DORVI_CAPTION_FONT_SOURCE}
  COMMENT "Making the caption font")
add_custom_target(captionfont DEPENDS ${DORVI_CAPTION_FONT})
# appdir copies assets/ over the application folder without deleting, so the order is free;
# depending on it makes every app and test build carry the font.
add_dependencies(appdir captionfont)
