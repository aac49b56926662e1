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

# The fuzzer's coverage instrumentation, which guides a long fuzzing run through the code it explores: the
# libraries and the fuzz targets' own sources. Test programs go without it, as it only slows their
# compiling. In the libraries it costs about a third more compiler time and slows every test that runs
# them, for guidance that a run of a few thousand inputs from the seed corpus hardly uses: the test
# build of scripts/test turns it off there (TARVO_FUZZ_COVERAGE=OFF) and keeps it in the fuzz targets.
option(TARVO_FUZZ_COVERAGE "With TARVO_FUZZ, instrument the libraries for the fuzzers' coverage too" ON)
function(tarvo_fuzz_coverage target)
  if(TARVO_FUZZ AND TARVO_FUZZ_COVERAGE)
    target_compile_options(${target} PRIVATE -fsanitize=fuzzer-no-link)
  endif()
endfunction()

# Every fuzz target of one part of the tree (the kit, the app, the runner) compiles into that part's one
# fuzzing program, <part>-fuzzers, which runs the target named by TARVO_FUZZ_TARGET: the large sanitized
# libraries are then linked once per part rather than once per target. Each target stays an object library
# of its own name, and a CTest test of that name.
function(tarvo_fuzz_target target)
  cmake_parse_arguments(ARG "" "CORPUS;RUNS" "SOURCES;LIBS;INCLUDES" ${ARGN})
  if(NOT TARVO_FUZZ)
    return()
  endif()
  tarvo_fuzz_program(program)
  set(TARGET ${target})
  configure_file(${PROJECT_SOURCE_DIR}/testing/fuzz/Entry.cpp.in ${CMAKE_CURRENT_BINARY_DIR}/${target}-entry.cpp @ONLY)
  # The entry comes first: compiled in one batch with the target, its weak declaration of the target's
  # set-up must precede the target's definition of it.
  add_library(${target} OBJECT ${CMAKE_CURRENT_BINARY_DIR}/${target}-entry.cpp ${ARG_SOURCES})
  target_link_libraries(${target} PRIVATE ${ARG_LIBS})
  target_include_directories(${target} PRIVATE ${ARG_INCLUDES} ${PROJECT_SOURCE_DIR})
  # The target's own entry points, under names its fuzzing program tells apart.
  target_compile_definitions(${target} PRIVATE LLVMFuzzerTestOneInput=tarvo_fuzz_${target}_one_input
    LLVMFuzzerInitialize=tarvo_fuzz_${target}_initialize)
  target_compile_options(${target} PRIVATE -fsanitize=fuzzer-no-link)
  target_link_libraries(${program} PRIVATE ${target} ${ARG_LIBS})
  # libFuzzer adds the inputs it finds to its first corpus folder: give it one in the build tree so
  # the seed corpus in the sources stays as committed.
  set(found ${CMAKE_CURRENT_BINARY_DIR}/${target}-found)
  file(MAKE_DIRECTORY ${found})
  # RUNS lowers the count for a target whose every input walks much instrumented code.
  if(NOT ARG_RUNS)
    set(ARG_RUNS 5000)
  endif()
  # One seed for every run: a test run tries the same inputs each time, so it fails when the code
  # changed, not by luck; finding new inputs is the work of longer runs by hand (-max_total_time).
  add_test(NAME ${target} COMMAND ${program} -runs=${ARG_RUNS} -seed=1 -max_len=65536 ${found} ${ARG_CORPUS})
  set_tests_properties(${target} PROPERTIES LABELS fuzz ENVIRONMENT "TARVO_FUZZ_TARGET=${target};${TARVO_SANITIZER_ENVIRONMENT}")
endfunction()

# The fuzzing program of the part of the tree the calling folder is in, made on first use; its name
# goes into the variable named by out.
function(tarvo_fuzz_program out)
  file(RELATIVE_PATH folder ${PROJECT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
  string(REGEX REPLACE "/.*" "" part "${folder}")
  set(program ${part}-fuzzers)
  if(NOT TARGET ${program})
    add_executable(${program} ${PROJECT_SOURCE_DIR}/testing/fuzz/FuzzMain.cpp)
    target_include_directories(${program} PRIVATE ${PROJECT_SOURCE_DIR})
    set_target_properties(${program} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/${part})
    target_link_options(${program} PRIVATE -fsanitize=fuzzer)
    tarvo_warnings(${program})
    add_dependencies(fuzz ${program})
  endif()
  set(${out} ${program} PARENT_SCOPE)
endfunction()
