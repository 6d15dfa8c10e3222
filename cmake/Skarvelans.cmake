# skarvelans_sources(<out> <folders> <excluded folders>)
# Every .cpp file below the folders, except those below the excluded ones.
function(skarvelans_sources out folders excluded)
  set(sources)
  foreach(folder ${folders})
    file(GLOB_RECURSE found CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${folder}/*.cpp)
    list(APPEND sources ${found})
  endforeach()
  foreach(folder ${excluded})
    list(FILTER sources EXCLUDE REGEX "^${CMAKE_SOURCE_DIR}/${folder}/")
  endforeach()
  set(${out} ${sources} PARENT_SCOPE)
endfunction()

# skarvelans_layer(<target> FOLDERS <folder>... [EXCLUDE <folder>...] [DEPS <dep>...])
# One static library per layer (platform, engine, game): every .cpp file below its folders, except the
# programs' main.cpp files and the folders named after EXCLUDE. The folders stay the modules; the library
# only says which layer they belong to, so that folders of one layer may call each other freely while
# every dependency between layers points down.
function(skarvelans_layer target)
  cmake_parse_arguments(ARG "" "SHARDS" "FOLDERS;EXCLUDE;DEPS;ALONE" ${ARGN})
  skarvelans_sources(sources "${ARG_FOLDERS}" "${ARG_EXCLUDE}")
  list(FILTER sources EXCLUDE REGEX "/main\\.cpp$")
  add_library(${target} STATIC ${sources})
  target_include_directories(${target} PUBLIC ${CMAKE_SOURCE_DIR})
  if(ARG_DEPS)
    target_link_libraries(${target} PUBLIC ${ARG_DEPS})
  endif()
  skarvelans_fast_build(${target})
endfunction()

# Unity builds, one per folder, and precompiled standard headers: the test configuration (tools/test) and
# the release program (tools/run) build every layer this way. A folder is one
# unity source, so names local to a file must differ only within its own folder, and adding a file to
# one folder never changes what another folder's files are compiled with.
function(skarvelans_unity target)
  if(NOT SKARVELANS_UNITY)
    return()
  endif()
  set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_MODE GROUP)
  get_target_property(sources ${target} SOURCES)
  foreach(source ${sources})
    get_filename_component(folder ${source} DIRECTORY)
    file(RELATIVE_PATH group ${CMAKE_SOURCE_DIR} ${folder})
    string(MAKE_C_IDENTIFIER "${group}" group)
    set_source_files_properties(${source} TARGET_DIRECTORY ${target} PROPERTIES UNITY_GROUP ${group})
  endforeach()
endfunction()

function(skarvelans_fast_build target)
  skarvelans_unity(${target})
  if(SKARVELANS_PCH)
    target_precompile_headers(${target} PRIVATE ${SKARVELANS_PCH_HEADERS})
  endif()
endfunction()

# Unity batches of a test program: the files of one folder, a few at a time, so that a machine with few
# cores still builds several batches side by side and a change to one test file recompiles only its batch.
set(SKARVELANS_TEST_UNITY_BATCH 8 CACHE STRING "Test files per unity source")
function(skarvelans_test_unity target sources)
  if(NOT SKARVELANS_UNITY)
    return()
  endif()
  set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_MODE GROUP)
  # A test whose fixture is local to its file derives from a type of internal linkage; GCC warns of that
  # only for types seen in an included file, which every test file of a unity source is.
  target_compile_options(${target} PRIVATE -Wno-subobject-linkage)
  set(previous_group "")
  set(count 0)
  set(batch 0)
  list(SORT sources)
  foreach(source ${sources})
    get_filename_component(folder ${source} DIRECTORY)
    file(RELATIVE_PATH group ${CMAKE_SOURCE_DIR} ${folder})
    string(MAKE_C_IDENTIFIER "${group}" group)
    if(NOT group STREQUAL previous_group OR count EQUAL SKARVELANS_TEST_UNITY_BATCH)
      if(NOT group STREQUAL previous_group)
        set(batch 0)
      else()
        math(EXPR batch "${batch} + 1")
      endif()
      set(previous_group ${group})
      set(count 0)
    endif()
    math(EXPR count "${count} + 1")
    set_source_files_properties(${source} TARGET_DIRECTORY ${target} PROPERTIES UNITY_GROUP ${group}_${batch})
  endforeach()
endfunction()

# skarvelans_tests(<target> FOLDERS <folder>... [EXCLUDE <folder>...] [DEPS <dep>...] [SHARDS <n>]
#                  [ALONE <name>=<gtest filter>...])
# One test program per layer; every .cpp file below its test folders joins it. CTest runs each program as
# one whole process, so that a fault one test leaves behind for another shows up as it would in the game.
function(skarvelans_tests target)
  cmake_parse_arguments(ARG "" "SHARDS" "FOLDERS;EXCLUDE;DEPS;ALONE" ${ARGN})
  skarvelans_sources(sources "${ARG_FOLDERS}" "${ARG_EXCLUDE}")
  add_executable(${target} ${sources})
  target_link_libraries(${target} PRIVATE ${ARG_DEPS} GTest::gtest GTest::gmock GTest::gtest_main)
  target_include_directories(${target} PRIVATE ${CMAKE_SOURCE_DIR})
  # Each test file keeps its helpers in a namespace named after the file, so that test files can share a
  # unity source; they compile over precompiled test headers and with the test build's own options
  # (tools/test: unoptimised and without the dynamic type check, the costliest check to compile; the
  # layers they drive keep their optimisation and every check).
  target_compile_options(${target} PRIVATE ${SKARVELANS_TEST_COMPILE_OPTIONS})
  skarvelans_test_unity(${target} "${sources}")
  if(SKARVELANS_PCH)
    target_precompile_headers(${target} PRIVATE ${SKARVELANS_PCH_HEADERS} <chrono> <filesystem> <fstream> <optional>
                              <thread> <gtest/gtest.h> <gmock/gmock.h>)
  endif()
  # Every test runs headless, with the leak checker told about third-party leaks.
  set(environment
    "SDL_VIDEODRIVER=offscreen;SDL_AUDIODRIVER=dummy;LSAN_OPTIONS=suppressions=${CMAKE_SOURCE_DIR}/tests/lsan.supp")
  # A long test named under ALONE as <name>=<gtest filter> runs as a CTest test of its own, <target>_<name>,
  # in a process of its own, side by side with the rest; the program's other runs leave it out.
  set(alone_filters "")
  foreach(entry ${ARG_ALONE})
    string(REGEX MATCH "^([^=]+)=(.+)$" matched "${entry}")
    if(NOT matched)
      message(FATAL_ERROR "skarvelans_tests: ALONE entry \"${entry}\" is not <name>=<filter>")
    endif()
    add_test(NAME ${target}_${CMAKE_MATCH_1} COMMAND ${target} --gtest_filter=${CMAKE_MATCH_2}
      WORKING_DIRECTORY ${CMAKE_BINARY_DIR})
    set_tests_properties(${target}_${CMAKE_MATCH_1} PROPERTIES ENVIRONMENT "${environment}")
    list(APPEND alone_filters ${CMAKE_MATCH_2})
  endforeach()
  set(rest "")
  if(alone_filters)
    list(JOIN alone_filters ":" joined)
    set(rest --gtest_filter=-${joined})
  endif()
  if(NOT ARG_SHARDS OR ARG_SHARDS LESS 2)
    add_test(NAME ${target} COMMAND ${target} ${rest} WORKING_DIRECTORY ${CMAKE_BINARY_DIR})
    set_tests_properties(${target} PROPERTIES ENVIRONMENT "${environment}")
    return()
  endif()
  # A large program runs as several CTest tests, each a share of its tests: they run side by side, and
  # each share stays well inside the per-test time limit.
  math(EXPR last "${ARG_SHARDS} - 1")
  foreach(shard RANGE ${last})
    add_test(NAME ${target}_${shard} COMMAND ${target} ${rest} WORKING_DIRECTORY ${CMAKE_BINARY_DIR})
    set_tests_properties(${target}_${shard} PROPERTIES ENVIRONMENT
      "${environment};GTEST_TOTAL_SHARDS=${ARG_SHARDS};GTEST_SHARD_INDEX=${shard}")
  endforeach()
endfunction()
