# Project-wide warning flags for our own targets; third-party headers come in as system includes.
function(tarvo_warnings target)
  # Records are aggregates whose member initialisers are the values of fields left out when one is
  # built, so leaving fields out of a braced initialiser is how they are meant to be used.
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wnon-virtual-dtor
    $<$<CXX_COMPILER_ID:GNU>:-Wshadow=local>
    -Wno-missing-field-initializers)
  if(TARVO_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
  get_target_property(type ${target} TYPE)
  if(type STREQUAL "STATIC_LIBRARY")
    tarvo_fuzz_coverage(${target})
  endif()
endfunction()

# A GoogleTest executable registered with CTest as SHARDS tests (2 unless given), each running its
# share of the program's cases in one process. Under the sanitizers starting a test program costs
# seconds of CPU, far more than most cases take, so a process per case would cost more than the
# tests themselves; a few shards per program keep CTest's parallel runs busy.
function(tarvo_test target)
  cmake_parse_arguments(ARG "" "SHARDS;HEADERS_FROM" "SOURCES;LIBS;HEADERS;ENVIRONMENT" ${ARGN})
  tarvo_test_program(${target} SOURCES ${ARG_SOURCES} LIBS ${ARG_LIBS} GTest::gtest_main HEADERS ${ARG_HEADERS}
    HEADERS_FROM ${ARG_HEADERS_FROM})
  tarvo_test_shards(${target} PROGRAM ${target} SHARDS ${ARG_SHARDS} ENVIRONMENT ${ARG_ENVIRONMENT})
endfunction()

# A GoogleTest executable of SOURCES, with no tests registered yet and no main unless LIBS brings one.
# HEADERS are the program's own heaviest headers, its fixtures most of all: most of its files parse
# them, and parsing them is most of what compiling such a file costs. FILE_BY_FILE keeps the program
# out of batches even in a batched build. HEADERS_FROM names a test program whose precompiled headers
# this one takes instead of its own in a batched clang build: one with the same flags and no compile
# definition this one lacks. The app's state and window tests parse the same app state and fixtures,
# a header of 15 to 20 CPU-seconds to compile in either build, so they share one. Compiled file by
# file, each program keeps its own: the shared one's code would be compiled into its owner alone.
function(tarvo_test_program target)
  cmake_parse_arguments(ARG "FILE_BY_FILE" "HEADERS_FROM" "SOURCES;LIBS;HEADERS" ${ARGN})
  add_executable(${target} ${ARG_SOURCES})
  if(ARG_FILE_BY_FILE)
    set_target_properties(${target} PROPERTIES UNITY_BUILD OFF)
  endif()
  target_link_libraries(${target} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gmock)
  tarvo_warnings(${target})
  # In the optimised build the libraries under test are compiled as people run them; a test's own
  # code only drives them. Optimised, the test programs took half of that build's time (at -O1, of
  # 4,190 job-seconds on two cores, 1,990); unoptimised, a test file compiles in half the time.
  target_compile_options(${target} PRIVATE $<$<CONFIG:Release>:-O0>)
  # In a batched build test files compile in batches like every other source, so the names a test file
  # keeps to itself (fixtures, helpers, table rows) say what they are and are unique to it. The test
  # framework's headers, which every one of them parses, are compiled once per program.
  get_target_property(batched ${target} UNITY_BUILD)
  if(batched)
    tarvo_large_batches(${target})
  endif()
  set(own_headers <gtest/gtest.h> <gmock/gmock.h> <string> <vector> <optional> ${ARG_HEADERS})
  if(ARG_HEADERS_FROM AND batched AND CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    target_precompile_headers(${target} REUSE_FROM ${ARG_HEADERS_FROM})
    tarvo_own_header_text(${target} ${own_headers})
  else()
    target_precompile_headers(${target} PRIVATE ${own_headers})
  endif()
  if(NOT batched)
    tarvo_precompiled_code(${target})
  endif()
endfunction()

# The text of the precompiled header a program that takes another's has of its own in the file-by-file
# build, beside its objects, where scripts/compile-alone checks its files against it: a file proved
# against the lent header, which brings more, can stop in the file-by-file build.
function(tarvo_own_header_text target)
  set(text "#pragma clang system_header\n")
  foreach(header ${ARGN})
    if(header MATCHES "^<")
      string(APPEND text "#include ${header}\n")
    else()
      cmake_path(ABSOLUTE_PATH header BASE_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR} OUTPUT_VARIABLE header)
      string(APPEND text "#include \"${header}\"\n")
    endif()
  endforeach()
  file(GENERATE OUTPUT ${CMAKE_CURRENT_BINARY_DIR}/CMakeFiles/${target}.dir/cmake_pch_own.hxx CONTENT "${text}")
endfunction()

# The leak suppressions name functions, which the sanitizers read through llvm-symbolizer: without it
# a leak that is suppressed (glibc's resolver buffer) is reported unnamed and fails its test.
if(CMAKE_CXX_FLAGS MATCHES "-fsanitize=")
  find_program(TARVO_SYMBOLIZER NAMES llvm-symbolizer llvm-symbolizer-14 REQUIRED)
  # Tests have no sound server to reach, so GStreamer's PulseAudio output, which loads a client that
  # needs one, ranks below the outputs that need none.
  set(TARVO_SANITIZER_ENVIRONMENT ASAN_SYMBOLIZER_PATH=${TARVO_SYMBOLIZER} GST_PLUGIN_FEATURE_RANK=pulsesink:NONE)
endif()

# The leak check's options. clang 14's sanitizer runtime watches the thread-local blocks of loaded
# libraries, and takes a block that glibc happens to allocate 16 bytes into a page for one laid out as
# by a glibc older than 2.25: it reads the two words before it as the block's bounds, and the leak
# check's thread walk crashes on them ("Tracer caught signal 11") at random, after every test has
# passed. That watch is off: such blocks are heap blocks, reached from each thread's own thread-local
# area, which the check still walks, so leaks are found as before.
set(TARVO_LEAK_OPTIONS suppressions=${PROJECT_SOURCE_DIR}/cmake/LeakSuppressions.txt:intercept_tls_get_addr=0)

# Registers PROGRAM with CTest as SHARDS tests (2 unless given) named NAME/0, NAME/1, ..., each with
# ENVIRONMENT added to its own.
function(tarvo_test_shards name)
  cmake_parse_arguments(ARG "" "PROGRAM;SHARDS" "ENVIRONMENT" ${ARGN})
  if(NOT ARG_SHARDS)
    set(ARG_SHARDS 2)
  endif()
  math(EXPR last "${ARG_SHARDS} - 1")
  foreach(shard RANGE ${last})
    add_test(NAME ${name}/${shard} COMMAND ${ARG_PROGRAM})
    set(environment GTEST_TOTAL_SHARDS=${ARG_SHARDS} GTEST_SHARD_INDEX=${shard} QT_QPA_PLATFORM=offscreen
      LSAN_OPTIONS=${TARVO_LEAK_OPTIONS} ${TARVO_SANITIZER_ENVIRONMENT}
      ${ARG_ENVIRONMENT})
    set_tests_properties(${name}/${shard} PROPERTIES ENVIRONMENT "${environment}")
  endforeach()
endfunction()
