# A short smoke run of the libFuzzer targets (tools/fuzz.sh, 5 s each), only where clang with its
# fuzzer runtime is installed; tools/fuzz.sh installs both for longer runs by hand.
find_program(DORVI_CLANGXX clang++)
if(DORVI_CLANGXX)
  execute_process(COMMAND ${DORVI_CLANGXX} -print-runtime-dir OUTPUT_VARIABLE _dorvi_rt
                  OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
  if(EXISTS "${_dorvi_rt}/libclang_rt.fuzzer-x86_64.a")
    add_test(NAME fuzz_smoke COMMAND ${CMAKE_SOURCE_DIR}/tools/fuzz.sh 5)
    set_tests_properties(fuzz_smoke PROPERTIES TIMEOUT 300 ENVIRONMENT "DORVI_BUILD_DIR=${CMAKE_BINARY_DIR}")
  endif()
endif()
