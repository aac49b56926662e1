# libFuzzer targets for the parsers of outside input. They are built only in a clang build with
# TARVO_FUZZ=ON, where each one is also a CTest test (label "fuzz") that runs a bounded number of
# inputs from its seed corpus, enough to show that it builds and runs.
add_custom_target(fuzz)
if(TARVO_FUZZ)
  enable_testing()
  # Everything in this build is instrumented, so the fuzzer sees coverage inside the libraries too.
  add_compile_options(-fsanitize=fuzzer-no-link,address)
  add_link_options(-fsanitize=address)
endif()

function(tarvo_fuzz_target target)
  cmake_parse_arguments(ARG "" "CORPUS;RUNS" "SOURCES;LIBS;INCLUDES" ${ARGN})
  if(NOT TARVO_FUZZ)
    return()
  endif()
  add_executable(${target} ${ARG_SOURCES})
  target_link_libraries(${target} PRIVATE ${ARG_LIBS})
  target_include_directories(${target} PRIVATE ${ARG_INCLUDES})
  target_link_options(${target} PRIVATE -fsanitize=fuzzer)
  add_dependencies(fuzz ${target})
  # libFuzzer adds the inputs it finds to its first corpus folder: give it one in the build tree so
  # the seed corpus in the sources stays as committed.
  set(found ${CMAKE_CURRENT_BINARY_DIR}/${target}-found)
  file(MAKE_DIRECTORY ${found})
  # RUNS lowers the count for a target whose every input walks much instrumented code.
  if(NOT ARG_RUNS)
    set(ARG_RUNS 50000)
  endif()
  add_test(NAME ${target} COMMAND ${target} -runs=${ARG_RUNS} -max_len=65536 ${found} ${ARG_CORPUS})
  set_tests_properties(${target} PROPERTIES LABELS fuzz)
endfunction()
