# Helpers shared by the framework and the modules.

# ulm_test(<name> SOURCES <files...> LIBS <targets...> [LABELS <labels...>])
# One GoogleTest program per folder; each test case is its own ctest entry so that
# ctest runs them in parallel and in separate processes.
function(ulm_test name)
  cmake_parse_arguments(T "" "" "SOURCES;LIBS;LABELS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest GTest::gtest_main Threads::Threads)
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  target_compile_definitions(${name} PRIVATE ULM_SOURCE_DIR="${CMAKE_SOURCE_DIR}"
                                             ULM_BIN_DIR="${ULM_BIN_DIR}")
  set(props ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
  if(T_LABELS)
    list(APPEND props LABELS "${T_LABELS}")
  endif()
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60
                       PROPERTIES ${props})
endfunction()

# ulm_glob(<var> <dir>): the C++ sources of a folder (not of its subfolders).
function(ulm_glob var dir)
  file(GLOB files CONFIGURE_DEPENDS ${dir}/*.cpp ${dir}/*.c)
  set(${var} ${files} PARENT_SCOPE)
endfunction()
