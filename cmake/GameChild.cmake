# dorvigame, the program a game runs in: Qt's Core/Gui/Qml/Quick and the link to the app only,
# none of the app's own code. Built next to the app, which starts it.
file(GLOB DORVI_GAMECHILD_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/gamechild/*.cpp ${CMAKE_SOURCE_DIR}/src/gamechild/*.h)
list(FILTER DORVI_GAMECHILD_SOURCES EXCLUDE REGEX "/src/gamechild/main\\.cpp$")
add_library(dorvigamechild STATIC ${DORVI_GAMECHILD_SOURCES}
  ${CMAKE_SOURCE_DIR}/src/stage/GameProtocol.cpp ${CMAKE_SOURCE_DIR}/src/stage/GameProtocol.h)
target_include_directories(dorvigamechild PUBLIC ${CMAKE_SOURCE_DIR}/src)
target_link_libraries(dorvigamechild PUBLIC Qt6::Core Qt6::Gui Qt6::Qml Qt6::Quick)
qt_add_resources(dorvigamechild gamechild_refused
  PREFIX /gamechild
  BASE ${CMAKE_SOURCE_DIR}/src/gamechild
  FILES ${CMAKE_SOURCE_DIR}/src/gamechild/refused/qmldir)

add_executable(dorvigame ${CMAKE_SOURCE_DIR}/src/gamechild/main.cpp)
target_link_libraries(dorvigame PRIVATE dorvigamechild)
set_target_properties(dorvigame PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR})
# The app starts it: it is always built with the app.
add_dependencies(dorvipavrel dorvigame)

# For the limits test: dorvigame with an object that makes the system calls a game cannot.
add_executable(gamechild_probe ${CMAKE_SOURCE_DIR}/tests/gamechild/probe/main.cpp)
target_link_libraries(gamechild_probe PRIVATE dorvigamechild)
set_target_properties(gamechild_probe PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR})
# The tests are made later (cmake/Tests.cmake): they start these programs.
cmake_language(DEFER CALL add_dependencies tst_gamechild dorvigame)
cmake_language(DEFER CALL add_dependencies tst_gamelimits dorvigame gamechild_probe)
