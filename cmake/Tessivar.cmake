# Build helpers shared by every folder: warnings, sanitizers, the program
# directory, components, tests and benchmarks.

# Everything a user runs lands in one program directory, as it is installed.
set(TESSIVAR_PROGRAM_DIR ${CMAKE_BINARY_DIR}/program)
set(CMAKE_RUNTIME_OUTPUT_DIRECTORY ${TESSIVAR_PROGRAM_DIR})
set(CMAKE_LIBRARY_OUTPUT_DIRECTORY ${TESSIVAR_PROGRAM_DIR})
# Binaries find the libraries they link relative to themselves ($ORIGIN), so
# a program directory still runs once moved or copied elsewhere.
set(CMAKE_BUILD_RPATH_USE_ORIGIN ON)
set(CMAKE_INSTALL_RPATH "$ORIGIN")

add_compile_options(-Wall -Wextra)
# Sanitizer builds (tools/sanitize.sh): every report fails the test that made it.
set(TESSIVAR_TEST_ENVIRONMENT "")
if(TESSIVAR_SANITIZE STREQUAL "address")
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
  set(TESSIVAR_TEST_ENVIRONMENT ";UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1")
elseif(TESSIVAR_SANITIZE STREQUAL "thread")
  add_compile_options(-fsanitize=thread -fno-omit-frame-pointer)
  add_link_options(-fsanitize=thread)
  set(TESSIVAR_TEST_ENVIRONMENT
      ";TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1:suppressions=${CMAKE_SOURCE_DIR}/tools/tsan.supp")
elseif(NOT TESSIVAR_SANITIZE STREQUAL "")
  message(FATAL_ERROR "TESSIVAR_SANITIZE must be empty, 'address' or 'thread'")
endif()

# Fuzz builds: everything instrumented for libFuzzer's coverage, with ASan and
# UBSan; an undefined-behaviour report stops the run like a crash.
if(TESSIVAR_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang" OR NOT TESSIVAR_SANITIZE STREQUAL "")
    message(FATAL_ERROR "TESSIVAR_FUZZ needs clang (-DCMAKE_CXX_COMPILER=clang++) and no TESSIVAR_SANITIZE")
  endif()
  add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=undefined
                      -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
endif()

# tessivar_component(NAME SOURCES ... [LIBS ...])
# A component library NAME.dll in the program directory, linked with the platform.
function(tessivar_component name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_library(${name} SHARED ${ARG_SOURCES})
  set_target_properties(${name} PROPERTIES PREFIX "" SUFFIX ".dll")
  target_link_libraries(${name} PRIVATE tessivar_platform ${ARG_LIBS})
  # A component's calls bind to its own code, never to a same-named symbol the
  # host program exports (each deliverable compiles its own skin revision).
  target_link_options(${name} PRIVATE -Wl,-Bsymbolic)
endfunction()

# tessivar_test(NAME SOURCES ... [LIBS ...])
# One GoogleTest executable and one CTest entry for a tests/ folder.
function(tessivar_test name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gtest_main Threads::Threads)
  add_test(NAME ${name} COMMAND ${name} WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
  # Tests run headless even from a desktop session; the display's own tests
  # start a server of their own. Each test program (and what it starts)
  # finds only its own windows, not those of programs running beside it in
  # this build or another.
  string(MD5 build_key "${CMAKE_BINARY_DIR}")
  string(SUBSTRING "${build_key}" 0 8 build_key)
  set_tests_properties(${name} PROPERTIES TIMEOUT 600
    ENVIRONMENT "TESSIVAR_PROGRAM_DIR=${TESSIVAR_PROGRAM_DIR};TESSIVAR_SOURCE_DIR=${CMAKE_SOURCE_DIR};TESSIVAR_HEADLESS=1;TESSIVAR_WINDOW_SCOPE=${build_key}-${name}${TESSIVAR_TEST_ENVIRONMENT}")
endfunction()

# tessivar_benchmark(NAME SOURCES ... [LIBS ...])
# Built with everything else; run by hand, never by the test command.
function(tessivar_benchmark name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/benchmarks)
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} benchmark::benchmark benchmark::benchmark_main Threads::Threads)
endfunction()

# tessivar_resources(TARGET SCRIPT ...)
# Compiles the target's resource scripts (the platform headers on the include
# path) into one generated source holding the module's resource table.
function(tessivar_resources target)
  set(out ${CMAKE_CURRENT_BINARY_DIR}/${target}_resources.cpp)
  set(scripts)
  foreach(script ${ARGN})
    get_filename_component(path ${script} ABSOLUTE)
    list(APPEND scripts ${path})
  endforeach()
  set(tool ${CMAKE_SOURCE_DIR}/tools/rc)
  add_custom_command(OUTPUT ${out}
    COMMAND ${Python3_EXECUTABLE} ${tool}/rc.py -I ${CMAKE_SOURCE_DIR}/platform/include
            -o ${out} --depfile ${out}.d ${scripts}
    DEPENDS ${scripts} ${tool}/rc.py ${tool}/rcparse.py ${tool}/rcpreprocess.py ${tool}/rcbinary.py
    DEPFILE ${out}.d
    COMMENT "Compiling the resources of ${target}")
  target_sources(${target} PRIVATE ${out})
  get_target_property(type ${target} TYPE)
  if(type STREQUAL "EXECUTABLE")
    target_link_options(${target} PRIVATE "LINKER:--export-dynamic-symbol=${TESSIVAR_RESOURCE_SYMBOL}")
  endif()
endfunction()
set(TESSIVAR_RESOURCE_SYMBOL TessivarResources)
