# The crash test: tools/crash_test.py kills crash_saver with SIGKILL at random moments during its
# saves and checks the progress from outside. ctest runs a short round per profile; long rounds
# are run by hand (README, reliability).
add_executable(crash_saver ${CMAKE_SOURCE_DIR}/tools/crashtest/crash_saver.cpp)
target_link_libraries(crash_saver PRIVATE dorvicore)
add_dependencies(crash_saver appdir)
# Kills a start at its Nth file-changing call (LD_PRELOAD), for the first-start kills.
enable_language(C)
add_library(killpoint SHARED ${CMAKE_SOURCE_DIR}/tools/crashtest/killpoint.c)
target_link_libraries(killpoint PRIVATE dl)
add_dependencies(crash_saver killpoint)

foreach(profile desktop android)
  add_test(NAME crash_test_${profile}
    COMMAND ${Python3_EXECUTABLE} ${CMAKE_SOURCE_DIR}/tools/crash_test.py --kills 100 --first-starts 100 --profile ${profile}
      --saver $<TARGET_FILE:crash_saver> --killpoint $<TARGET_FILE:killpoint> --app-dir ${DORVI_APP_DIR}
      --password-file ${DORVI_SEED_PASSWORD_FILE})
  set_tests_properties(crash_test_${profile} PROPERTIES TIMEOUT 120 ENVIRONMENT "${DORVI_SANITIZER_ENV}")
endforeach()
