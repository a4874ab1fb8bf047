# Helpers shared by the framework and the modules.

# ulm_test(<name> SOURCES <files...> LIBS <targets...> [LABELS <labels...>] [PREFIX <text>])
# One GoogleTest program per folder; each test case is its own ctest entry so that
# ctest runs them in parallel and in separate processes. PREFIX goes before each entry's name (a
# second program built from the same tests).
function(ulm_test name)
  cmake_parse_arguments(T "" "PREFIX" "SOURCES;LIBS;LABELS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest GTest::gtest_main Threads::Threads)
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  # Test programs are mostly test macros, their work is done in the optimised libraries: unoptimised
  # they compile in two thirds of the time.
  target_compile_options(${name} PRIVATE $<$<CONFIG:Release>:-O0>)
  # Most of a test file's compile time goes to the headers every test file reads (GoogleTest, the
  # standard library, the framework): test files are compiled several to a unit.
  set_target_properties(${name} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 8)
  # In a unit a test file is an included file, so GCC takes each test's fixture in an anonymous
  # namespace for a header's type used by a class of another unit: a false alarm there.
  target_compile_options(${name} PRIVATE -Wno-subobject-linkage)
  target_compile_definitions(${name} PRIVATE ULM_SOURCE_DIR="${CMAKE_SOURCE_DIR}"
                                             ULM_BIN_DIR="${ULM_BIN_DIR}")
  set(props ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
  if(T_LABELS)
    list(APPEND props LABELS "${T_LABELS}")
  endif()
  # Programs with demo-town tests copy the town made once for the run (DemoFilesTown, data/demo).
  if("demotown" IN_LIST T_LIBS)
    ulm_demo_files_town(town)
    list(APPEND props ENVIRONMENT_MODIFICATION "ULM_DEMO_FILES_TOWN=set:${town}" FIXTURES_REQUIRED DemoFilesTown)
  endif()
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60 TEST_PREFIX "${T_PREFIX}"
                       PROPERTIES ${props})
endfunction()

# ulm_demo_server_tests(<test program> [FILTER <gtest filter>]): the program's tests whose fixture
# is the generated demo town run again on a town made on the test cluster's server (entries prefixed
# "OnServer.", label postgres), the same program told so by ULM_DEMO_SERVER_TOWN. ctest makes that
# town once per run before them (the fixture DemoServerTown, data/demo) and drops it after them.
# FILTER chooses the tests that run on both engines.
function(ulm_demo_server_tests name)
  cmake_parse_arguments(T "" "FILTER" "" ${ARGN})
  ulm_demo_server_town(folder database)
  set(filter)
  if(T_FILTER)
    set(filter TEST_FILTER "${T_FILTER}")
  endif()
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60 TEST_PREFIX "OnServer." ${filter}
                       PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen"
                                  ENVIRONMENT_MODIFICATION "ULM_DEMO_SERVER_TOWN=set:${folder}"
                                  LABELS postgres FIXTURES_REQUIRED DemoServerTown)
endfunction()

# ulm_demo_server_town(<folder var> <database var>): where the server's demo town of this build is
# made: a folder and a database named after the build folder, so that builds side by side do not
# share one.
function(ulm_demo_server_town folder database)
  string(MD5 hash "${CMAKE_BINARY_DIR}")
  string(SUBSTRING "${hash}" 0 12 hash)
  set(${folder} /tmp/ulm-demo-server-${hash} PARENT_SCOPE)
  set(${database} ulm_demo_${hash} PARENT_SCOPE)
endfunction()

# ulm_demo_files_town(<folder var>): where the demo town of files of this build is made once for a
# ctest run, named after the build folder so that builds side by side do not share one.
function(ulm_demo_files_town folder)
  string(MD5 hash "${CMAKE_BINARY_DIR}")
  string(SUBSTRING "${hash}" 0 12 hash)
  set(${folder} /tmp/ulm-demo-files-${hash} PARENT_SCOPE)
endfunction()

# ulm_glob(<var> <dir>): the C++ sources of a folder (not of its subfolders).
function(ulm_glob var dir)
  file(GLOB files CONFIGURE_DEPENDS ${dir}/*.cpp ${dir}/*.c)
  set(${var} ${files} PARENT_SCOPE)
endfunction()

# ulm_add_resources(TARGET <owning target> RC <file.rc> NAME <Module> [LANG rus] [INCLUDES dirs...])
# Compiles a resource script into the language resource library ${ULM_BIN_DIR}/<Module>.<lang>,
# again whenever the script, a file it includes or a file it embeds changes; the owning target
# depends on it. A broken script fails the build with "file:line: what is wrong".
function(ulm_add_resources)
  cmake_parse_arguments(R "" "TARGET;RC;NAME;LANG" "INCLUDES" ${ARGN})
  if(NOT R_TARGET OR NOT R_RC OR NOT R_NAME)
    message(FATAL_ERROR "ulm_add_resources needs TARGET, RC and NAME")
  endif()
  if(NOT R_LANG)
    set(R_LANG rus)
  endif()
  get_filename_component(rc ${R_RC} ABSOLUTE BASE_DIR ${CMAKE_CURRENT_SOURCE_DIR})
  set(out ${ULM_BIN_DIR}/${R_NAME}.${R_LANG})
  set(depfile ${CMAKE_CURRENT_BINARY_DIR}/${R_NAME}.${R_LANG}.d)
  set(includes)
  foreach(dir ${R_INCLUDES})
    get_filename_component(dir ${dir} ABSOLUTE BASE_DIR ${CMAKE_CURRENT_SOURCE_DIR})
    list(APPEND includes -I ${dir})
  endforeach()
  add_custom_command(
    OUTPUT ${out}
    COMMAND rescomp ${rc} -o ${out} ${includes} --depfile ${depfile}
    DEPENDS ${rc} rescomp
    DEPFILE ${depfile}
    COMMENT "Compiling resources ${R_NAME}.${R_LANG}"
    VERBATIM)
  add_custom_target(${R_NAME}_${R_LANG}_resources DEPENDS ${out})
  add_dependencies(${R_TARGET} ${R_NAME}_${R_LANG}_resources)
endfunction()
