# What keeps a full build cheap in CPU time. The test build compiles everything with the sanitizers and
# CI may have two cores, so a build from an empty compiler cache is measured in CPU-minutes.

# lld links the large sanitized test programs in a fraction of the CPU time of the default linker.
find_program(TARVO_LLD ld.lld)
if(TARVO_LLD)
  add_link_options(-fuse-ld=lld)
endif()

# clang stamps a precompiled header with its build time unless told not to, and ccache then never finds
# a compile that used it in the cache.
if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
  add_compile_options("SHELL:-Xclang -fno-pch-timestamp")
endif()

# With TARVO_UNITY_BUILD, libraries and programs compile their sources in batches, one compiler run per
# batch: the heavy headers (Boost.JSON, Asio and Beast, Qt) and the templates they instantiate are then
# compiled once per batch rather than once per file. Both builds of scripts/test turn it on; it is
# off by default, where one file changed should recompile one file. A file whose file-local names clash
# with a neighbour's in its batch compiles on its own: list it below. Two batches of 16 files merged
# into one took 16 to 29% less compiler time in both builds, as the records' copying, destroying and
# coding is compiled once for twice the files; hence batches of 32.
option(TARVO_UNITY_BUILD "Compile each target's sources in batches of TARVO_UNITY_BATCH_SIZE" OFF)
set(TARVO_UNITY_BATCH_SIZE 32 CACHE STRING "Source files per compiler run in a batched build")
if(TARVO_UNITY_BUILD)
  set(CMAKE_UNITY_BUILD ON)
  set(CMAKE_UNITY_BUILD_BATCH_SIZE ${TARVO_UNITY_BATCH_SIZE})
  # GCC takes a source file included into a batch for a header, and so reports its file-local types
  # used in its own coroutine frames and lambdas as having internal linkage in a header: false here.
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    add_compile_options(-Wno-subobject-linkage)
  endif()
endif()

# A test program's own code is unoptimised in both builds, and most of what compiling it costs is the
# code of the test framework's, Qt's and the app's inline functions and templates, which every batch that
# uses them compiles again: the view tests' 173 files took 327 CPU-seconds in batches of 32 and 191 in
# one. Test programs therefore compile in batches of TARVO_TEST_BATCH_SIZE. A batch that large takes up
# to 6 GB to compile, so no more of them run at once than the memory holds.
set(TARVO_TEST_BATCH_SIZE 96 CACHE STRING "Source files per compiler run of a test program in a batched build")
cmake_host_system_information(RESULT TARVO_MEMORY_MB QUERY TOTAL_PHYSICAL_MEMORY)
math(EXPR TARVO_LARGE_BATCH_JOBS "${TARVO_MEMORY_MB} / 5000")
if(TARVO_LARGE_BATCH_JOBS LESS 1)
  set(TARVO_LARGE_BATCH_JOBS 1)
endif()
set_property(GLOBAL APPEND PROPERTY JOB_POOLS large_batches=${TARVO_LARGE_BATCH_JOBS})
function(tarvo_large_batches target)
  set_target_properties(${target} PROPERTIES UNITY_BUILD_BATCH_SIZE ${TARVO_TEST_BATCH_SIZE}
    JOB_POOL_COMPILE large_batches)
endfunction()

# The files that compile outside the batches, each as TARGET:PATH, PATH relative to the source root.
set(TARVO_UNITY_ALONE
  TarvoKit:TarvoKit/Client/MarkdownBlock.cpp
  TarvoZezuzozViews:TarvoZezuzoz/Views/Machines/MachineSettingsSheet.cpp
  tarvo_runner_agents:runner/src/agents/Unattended.cpp
  tarvo_runner_costs:runner/src/costs/Rollout.cpp
  tarvo_runner_hook_socket:runner/src/hook_socket/Lock.cpp
  tarvo_runner_mcp:runner/src/mcp/Tools.cpp
  tarvo_runner_ports:runner/src/ports/Listeners.cpp
  tarvo_runner_proof:runner/src/proof/Upload.cpp
  tarvo_runner_proof_job:runner/src/proof_job/Job.cpp
  tarvo_runner_transcript:runner/src/transcript/Codex.cpp
  tarvo_runner_usage:runner/src/usage/Codex.cpp
  tarvo_runner_worktrees:runner/src/worktrees/Report.cpp)

function(tarvo_unity_exceptions)
  foreach(entry ${TARVO_UNITY_ALONE})
    string(REPLACE ":" ";" parts ${entry})
    list(GET parts 0 target)
    list(GET parts 1 file)
    if(NOT TARGET ${target})
      continue()
    endif()
    set_source_files_properties(${PROJECT_SOURCE_DIR}/${file} TARGET_DIRECTORY ${target}
      PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
  endforeach()
endfunction()

# The test build links its programs position-dependent. A sanitized program is large, and a
# position-independent one applies millions of relocations each time it starts: starting the runner's
# test program cost two to four CPU-seconds and 470 MB, against under one and 250 MB now, and the tests
# start programs hundreds of times. The programs people run stay position-independent.
option(TARVO_NO_PIE "Link executables position-dependent" OFF)
if(TARVO_NO_PIE)
  add_link_options($<$<STREQUAL:$<TARGET_PROPERTY:TYPE>,EXECUTABLE>:-no-pie>)
endif()

# clang can compile the inline functions and templates of a target's precompiled header once, into an
# object of their own, where every file including the header would otherwise compile and instrument
# them again. That halves the sanitized compile of a test file; in batches, which compile the header's
# code once per batch anyway, the extra object costs about what it saves, so only targets compiled
# file by file take it. The object's definitions are weak, like the inline ones they stand for. It
# holds every inline function of the header, also those calling what no library defines (internals of
# the standard library, GoogleTest's printers of char8_t): the link drops the unused ones before they
# are looked for.
function(tarvo_precompiled_code target)
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    return()
  endif()
  get_target_property(binary_dir ${target} BINARY_DIR)
  set(pch_dir ${binary_dir}/CMakeFiles/${target}.dir)
  set_source_files_properties(${pch_dir}/cmake_pch.hxx.cxx TARGET_DIRECTORY ${target}
    PROPERTIES COMPILE_OPTIONS -fpch-codegen)
  # The header itself is the source of that object. CMake names its language, so "-x none" hands the
  # choice back to clang, which knows the file by its extension; a header makes no dependency file.
  set_source_files_properties(${pch_dir}/cmake_pch.hxx.pch TARGET_DIRECTORY ${target} PROPERTIES
    LANGUAGE CXX GENERATED ON SKIP_PRECOMPILE_HEADERS ON SKIP_UNITY_BUILD_INCLUSION ON
    COMPILE_OPTIONS "-x;none;-Wno-unused-command-line-argument"
    OBJECT_DEPENDS ${pch_dir}/cmake_pch.hxx.pch)
  target_sources(${target} PRIVATE ${pch_dir}/cmake_pch.hxx.pch)
  target_link_options(${target} PRIVATE -Wl,--gc-sections)
endfunction()

# Qt's meta-object code for TARGET's classes, written by moc without the compiler's own include folders
# (MocWithoutSystemHeaders.sh.in says why). Its output is the same as with them: the moc_includes test compares.
function(tarvo_automoc target)
  set(wrapper ${PROJECT_BINARY_DIR}/tarvo-moc)
  get_property(written GLOBAL PROPERTY TARVO_QT_MOC)
  if(NOT written)
    get_target_property(TARVO_QT_MOC Qt6::moc IMPORTED_LOCATION)
    set(patterns)
    foreach(dir ${CMAKE_CXX_IMPLICIT_INCLUDE_DIRECTORIES})
      list(APPEND patterns "\"-I${dir}\"")
    endforeach()
    list(JOIN patterns " | " TARVO_MOC_SKIPPED_INCLUDES)
    configure_file(${PROJECT_SOURCE_DIR}/cmake/MocWithoutSystemHeaders.sh.in ${wrapper} @ONLY
      FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
    set_property(GLOBAL PROPERTY TARVO_QT_MOC ${TARVO_QT_MOC})
  endif()
  set_target_properties(${target} PROPERTIES AUTOMOC ON AUTOMOC_EXECUTABLE ${wrapper})
endfunction()
