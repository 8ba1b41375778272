# Layouts compiled ahead of time: every page layout, library symbol and shell layout in the
# application folder gets its compiled unit next to it (tools/qmlcache.py says how), so no page
# compiles its layout when it opens. Runs after each copy of the application folder.
if(NOT TARGET Qt6::qmlcachegen)
  find_package(Qt6 REQUIRED COMPONENTS QmlTools)
endif()
add_custom_command(TARGET appdir POST_BUILD
  COMMAND ${Python3_EXECUTABLE} ${CMAKE_SOURCE_DIR}/tools/qmlcache.py $<TARGET_FILE:Qt6::qmlcachegen>
          ${DORVI_APP_DIR}/assets ${CMAKE_BINARY_DIR}/qmlcache
  COMMENT "Compiling the layouts")
