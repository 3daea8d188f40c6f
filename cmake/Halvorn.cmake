# Shared build settings and the helpers every folder uses. Sources are globbed per folder so that
# adding a file needs no build edit.

find_package(Threads REQUIRED)
find_package(PkgConfig REQUIRED)

set(HALVORN_ROOT ${CMAKE_SOURCE_DIR})

add_library(halvorn_options INTERFACE)
target_compile_options(halvorn_options INTERFACE -Wall -Wextra)
# GCC 12 reports -Wrestrict inside std::string's own operator+ at -O2 (a known false positive of
# that release); left on, every optimised build of string concatenation warns.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
  target_compile_options(halvorn_options INTERFACE -Wno-restrict)
endif()
if(HALVORN_WERROR)
  target_compile_options(halvorn_options INTERFACE -Werror)
endif()
if(HALVORN_SANITIZE)
  target_compile_options(halvorn_options INTERFACE -fsanitize=address,undefined -fno-omit-frame-pointer
                                                   -fno-sanitize-recover=undefined)
  target_link_options(halvorn_options INTERFACE -fsanitize=address,undefined)
endif()
if(HALVORN_TSAN)
  if(HALVORN_SANITIZE)
    message(FATAL_ERROR "HALVORN_TSAN and HALVORN_SANITIZE cannot be combined: build them apart")
  endif()
  target_compile_options(halvorn_options INTERFACE -fsanitize=thread -fno-omit-frame-pointer)
  target_link_options(halvorn_options INTERFACE -fsanitize=thread)
endif()
target_include_directories(halvorn_options INTERFACE ${HALVORN_ROOT})
# Exports the executables' symbols, so the stack traces of caught exceptions name their functions.
target_link_options(halvorn_options INTERFACE -rdynamic)
target_link_libraries(halvorn_options INTERFACE Threads::Threads)

# Every test ends within this many seconds, so a test that hangs fails with its name instead of
# stalling the run. Generous enough for the sanitizer builds.
set(HALVORN_TEST_TIMEOUT 180)

# Gives every test that add_test registered in the calling folder the time-out.
function(halvorn_test_timeouts)
  get_directory_property(tests TESTS)
  if(tests)
    set_tests_properties(${tests} PROPERTIES TIMEOUT ${HALVORN_TEST_TIMEOUT})
  endif()
endfunction()

# halvorn_library(<name> DIR <folder> [EXCLUDE <globs...>] [DEPS <targets...>])
# halvorn_library(<name> GLOBS <globs...> [DEPS <targets...>])
# A static library from every .cpp below <folder> except those matching EXCLUDE, or from the files
# matching GLOBS (relative to the root), so that a backend's files form a library of their own.
function(halvorn_library name)
  cmake_parse_arguments(ARG "" "DIR" "GLOBS;EXCLUDE;DEPS" ${ARGN})
  if(ARG_DIR)
    file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${HALVORN_ROOT}/${ARG_DIR}/*.cpp)
  endif()
  foreach(pattern IN LISTS ARG_GLOBS)
    file(GLOB matched CONFIGURE_DEPENDS ${HALVORN_ROOT}/${pattern})
    list(APPEND sources ${matched})
  endforeach()
  foreach(pattern IN LISTS ARG_EXCLUDE)
    file(GLOB excluded CONFIGURE_DEPENDS ${HALVORN_ROOT}/${pattern})
    if(excluded)
      list(REMOVE_ITEM sources ${excluded})
    endif()
  endforeach()
  add_library(${name} STATIC ${sources})
  target_link_libraries(${name} PUBLIC halvorn_options ${ARG_DEPS})
endfunction()

# halvorn_test(<name> DIR <folder> [DEPS <targets...>])
# One GoogleTest binary from every .cpp below <folder>, each test registered with CTest.
function(halvorn_test name)
  cmake_parse_arguments(ARG "" "DIR" "DEPS" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${HALVORN_ROOT}/${ARG_DIR}/*.cpp)
  add_executable(${name} ${sources})
  target_link_libraries(${name} PRIVATE halvorn_options ${ARG_DEPS} GTest::gtest GTest::gmock GTest::gtest_main)
  target_compile_definitions(${name} PRIVATE HALVORN_SOURCE_DIR="${HALVORN_ROOT}"
                                             HALVORN_ASSETS_DIR="${HALVORN_ROOT}/assets")
  gtest_discover_tests(${name} WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR} DISCOVERY_TIMEOUT 60
                       PROPERTIES TIMEOUT ${HALVORN_TEST_TIMEOUT} LABELS ${name})
endfunction()

# halvorn_benchmark(<name> SOURCES <files...> [DEPS <targets...>])
function(halvorn_benchmark name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE halvorn_options ${ARG_DEPS} benchmark::benchmark benchmark::benchmark_main)
endfunction()
