# Stand-ins of the libraries the map program binds by name, for the tests of the bindings. They are
# built beside the test program only (build/tests/linkmods/<set>/), never among the program's files:
# set "full" has every procedure, "partial" and "partial2" leave some out.
set(LINKMOD_SOURCE ${CMAKE_CURRENT_LIST_DIR}/LinkModule.cpp)
set(LINKMOD_TARGETS)
function(krenolt_linkmod set library)
  string(TOLOWER ${library} lower)
  set(target linkmod_${set}_${lower})
  add_library(${target} MODULE ${LINKMOD_SOURCE})
  target_link_libraries(${target} PRIVATE ulmcore)
  target_include_directories(${target} PRIVATE ${CMAKE_SOURCE_DIR}/include)
  target_compile_definitions(${target} PRIVATE LINKMOD_${library} ${ARGN})
  set_target_properties(${target} PROPERTIES OUTPUT_NAME ${lower} LIBRARY_OUTPUT_DIRECTORY
                                             ${CMAKE_BINARY_DIR}/tests/linkmods/${set})
  set(LINKMOD_TARGETS ${LINKMOD_TARGETS} ${target} PARENT_SCOPE)
endfunction()
foreach(library DRAVIK NOSTREL TROSK YLMASK PENTROK HALBRUN CWELMAR GASKUVEL NUVRELL OSTRAFEL TARQUEL SWITCH EBRASOL)
  krenolt_linkmod(full ${library})
endforeach()
# The exchange library writes its dBase tables with the common library.
target_link_libraries(linkmod_full_tarquel PRIVATE tolvar)
krenolt_linkmod(partial DRAVIK DROP_DrawProfile DROP_DrawPiezom)
krenolt_linkmod(partial NOSTREL DROP_CreateLedgeGlcomp)
krenolt_linkmod(partial YLMASK DROP_OutExcel)
krenolt_linkmod(partial TROSK TROSK_REFUSES)
krenolt_linkmod(partial2 NOSTREL DROP_KanalZ)
# The node-structure and digitizer stand-ins have a source of their own.
set(LINKMOD_COMMON_SOURCE ${LINKMOD_SOURCE})
set(LINKMOD_SOURCE ${CMAKE_CURRENT_LIST_DIR}/DeviceModules.cpp)
krenolt_linkmod(full PELKAD)
krenolt_linkmod(full DIGIT)
target_link_libraries(linkmod_full_digit PRIVATE ulmui)
set(LINKMOD_SOURCE ${LINKMOD_COMMON_SOURCE})
