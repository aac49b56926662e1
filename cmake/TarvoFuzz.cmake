# libFuzzer targets for the parsers of outside input. They are built only in a clang build with
# TARVO_FUZZ=ON, where each one is also a CTest test (label "fuzz") that runs a bounded number of
# inputs from its seed corpus, enough to show that it builds and runs. The sanitized test build turns
# this on too, so the libraries are compiled once for the tests and the fuzzers alike.
add_custom_target(fuzz)
if(TARVO_FUZZ)
  enable_testing()
  add_compile_options(-fsanitize=address)
  add_link_options(-fsanitize=address)
endif()

# The fuzzer's coverage instrumentation, for the code it explores: the libraries and the fuzz targets'
# own sources. Test programs go without it, as it only slows their compiling.
function(tarvo_fuzz_coverage target)
  if(TARVO_FUZZ)
    target_compile_options(${target} PRIVATE -fsanitize=fuzzer-no-link)
  endif()
endfunction()

function(tarvo_fuzz_target target)
  cmake_parse_arguments(ARG "" "CORPUS;RUNS" "SOURCES;LIBS;INCLUDES" ${ARGN})
  if(NOT TARVO_FUZZ)
    return()
  endif()
  add_executable(${target} ${ARG_SOURCES})
  target_link_libraries(${target} PRIVATE ${ARG_LIBS})
  target_include_directories(${target} PRIVATE ${ARG_INCLUDES})
  target_link_options(${target} PRIVATE -fsanitize=fuzzer)
  tarvo_fuzz_coverage(${target})
  add_dependencies(fuzz ${target})
  # libFuzzer adds the inputs it finds to its first corpus folder: give it one in the build tree so
  # the seed corpus in the sources stays as committed.
  set(found ${CMAKE_CURRENT_BINARY_DIR}/${target}-found)
  file(MAKE_DIRECTORY ${found})
  # RUNS lowers the count for a target whose every input walks much instrumented code.
  if(NOT ARG_RUNS)
    set(ARG_RUNS 5000)
  endif()
  add_test(NAME ${target} COMMAND ${target} -runs=${ARG_RUNS} -max_len=65536 ${found} ${ARG_CORPUS})
  set_tests_properties(${target} PROPERTIES LABELS fuzz)
endfunction()
