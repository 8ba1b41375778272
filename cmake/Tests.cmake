# Every tests/**/tst_*.cpp is one test executable; every bench/**/bench_*.cpp one benchmark.
# A test whose file contains the marker "TEST_NEEDS_XVFB" runs under xvfb-run; all others offscreen.
file(GLOB_RECURSE DORVI_TESTS CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/tst_*.cpp)
file(GLOB_RECURSE DORVI_TEST_SUPPORT CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/support/*.cpp ${CMAKE_SOURCE_DIR}/tests/support/*.h)
add_library(dorvitestsupport STATIC ${DORVI_TEST_SUPPORT})
target_link_libraries(dorvitestsupport PUBLIC dorvicore Qt6::Test)
target_include_directories(dorvitestsupport PUBLIC ${CMAKE_SOURCE_DIR}/tests)
target_compile_definitions(dorvitestsupport PRIVATE BUILD_SOURCE_DIR_FALLBACK="${CMAKE_SOURCE_DIR}")

foreach(src ${DORVI_TESTS})
  get_filename_component(name ${src} NAME_WE)
  add_executable(${name} ${src})
  target_link_libraries(${name} PRIVATE dorvitestsupport)
  add_dependencies(${name} appdir democontent)
  file(READ ${src} body)
  string(FIND "${body}" "TEST_NEEDS_XVFB" needs_x)
  if(needs_x GREATER -1)
    add_test(NAME ${name} COMMAND xvfb-run -a -s "-screen 0 1280x720x24" $<TARGET_FILE:${name}>)
    set(platform_env "QT_QPA_PLATFORM=xcb")
  else()
    add_test(NAME ${name} COMMAND ${name})
    set(platform_env "QT_QPA_PLATFORM=offscreen;QT_QUICK_BACKEND=software")
  endif()
  # Each test gets its own home, so settings and downloads never leak between tests.
  set(home ${CMAKE_BINARY_DIR}/testhome/${name})
  set_tests_properties(${name} PROPERTIES
    TIMEOUT 300
    ENVIRONMENT "${platform_env};DORVI_SOURCE_DIR=${CMAKE_SOURCE_DIR};DORVI_APP_DIR=${DORVI_APP_DIR};DORVI_BUILD_DIR=${CMAKE_BINARY_DIR};DORVI_TEST_ARTEFACTS=${CMAKE_BINARY_DIR}/artefacts;HOME=${home};XDG_DATA_HOME=${home}/data;XDG_CONFIG_HOME=${home}/config;XDG_CACHE_HOME=${home}/cache;DORVI_AUDIO=fake;${DORVI_SANITIZER_ENV}")
endforeach()

file(GLOB_RECURSE DORVI_BENCHES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/bench/bench_*.cpp)
foreach(src ${DORVI_BENCHES})
  get_filename_component(name ${src} NAME_WE)
  add_executable(${name} ${src})
  target_link_libraries(${name} PRIVATE dorvitestsupport)
  # The games benchmark runs the game's own scene in its process too.
  if(name STREQUAL "bench_games")
    target_link_libraries(${name} PRIVATE dorvigamechild)
  endif()
endforeach()

# Every include under src/ points down the layers (or stays within its layer).
add_test(NAME include_layers COMMAND ${Python3_EXECUTABLE} ${CMAKE_SOURCE_DIR}/tests/tools/check_layers.py ${CMAKE_SOURCE_DIR}/src)
# Test hooks live in the services registry only.
add_test(NAME test_hooks_in_registry COMMAND ${Python3_EXECUTABLE} ${CMAKE_SOURCE_DIR}/tests/tools/check_test_hooks.py ${CMAKE_SOURCE_DIR}/src)
