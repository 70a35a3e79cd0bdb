# The build tree has the shape of an installed tree: executables in bin/, the program's own
# folders (template, manual, examples) in share/zelto/. The program finds its folders relative
# to its executable, so it runs the same from the build tree and from an installation.
set(ZELTO_SHARE_SUBDIR "${CMAKE_INSTALL_DATADIR}/zelto")
set(ZELTO_BUILD_SHARE "${CMAKE_BINARY_DIR}/${ZELTO_SHARE_SUBDIR}")
set(CMAKE_RUNTIME_OUTPUT_DIRECTORY "${CMAKE_BINARY_DIR}/${CMAKE_INSTALL_BINDIR}")
set(CMAKE_LIBRARY_OUTPUT_DIRECTORY "${CMAKE_BINARY_DIR}/${CMAKE_INSTALL_LIBDIR}")
set(CMAKE_ARCHIVE_OUTPUT_DIRECTORY "${CMAKE_BINARY_DIR}/${CMAKE_INSTALL_LIBDIR}")

# zelto_layer(<name> DEPS <targets...>): a static library of one folder's modules.
# Sources are all .cpp files of the calling folder; a layer links only the layers below it.
function(zelto_layer name)
  cmake_parse_arguments(ARG "" "" "DEPS;SOURCES" ${ARGN})
  if(NOT ARG_SOURCES)
    file(GLOB ARG_SOURCES CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/*.cpp" "${CMAKE_CURRENT_SOURCE_DIR}/*.h")
  endif()
  if(NOT ARG_SOURCES)
    return()  # a folder whose modules are not written yet
  endif()
  add_library(zelto_${name} STATIC ${ARG_SOURCES})
  target_include_directories(zelto_${name} PUBLIC "${PROJECT_SOURCE_DIR}/src")
  target_link_libraries(zelto_${name} PUBLIC Qt6::Core ${ARG_DEPS})
  set_target_properties(zelto_${name} PROPERTIES POSITION_INDEPENDENT_CODE ON)
endfunction()

# zelto_test(<name> SOURCES ... DEPS ...): one GoogleTest executable run by CTest.
function(zelto_test name)
  cmake_parse_arguments(ARG "" "" "DEPS;SOURCES" ${ARGN})
  if(NOT ARG_SOURCES)
    file(GLOB ARG_SOURCES CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/*.cpp")
  endif()
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE GTest::gtest_main GTest::gmock ${ARG_DEPS})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY "${CMAKE_BINARY_DIR}/tests")
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen;ZELTO_BUILD_DIR=${CMAKE_BINARY_DIR}")
endfunction()

# The program's own folders, under share/zelto/ in both the build tree and an installation.
set(ZELTO_TEMPLATE_FOLDER "Template")
set(ZELTO_MANUAL_FOLDER "Manual")
set(ZELTO_EXAMPLES_FOLDER "Example Models")

# zelto_share_directory(<source dir> <folder>): mirror a source folder into share/zelto/<folder>
# at every build, and install it there.
function(zelto_share_directory src folder)
  string(MAKE_C_IDENTIFIER "share_${folder}" tgt)
  add_custom_target(${tgt} ALL
    COMMAND ${CMAKE_COMMAND} -E make_directory "${ZELTO_BUILD_SHARE}/${folder}"
    COMMAND ${CMAKE_COMMAND} -E copy_directory "${src}" "${ZELTO_BUILD_SHARE}/${folder}"
    COMMENT "Laying out share/zelto/${folder}" VERBATIM)
  install(DIRECTORY "${src}/" DESTINATION "${ZELTO_SHARE_SUBDIR}/${folder}")
endfunction()

# zelto_share_files(<folder> <files...>): copy single files into share/zelto/<folder>.
function(zelto_share_files folder)
  string(MAKE_C_IDENTIFIER "share_files_${folder}_${CMAKE_CURRENT_SOURCE_DIR}" tgt)
  add_custom_target(${tgt} ALL
    COMMAND ${CMAKE_COMMAND} -E make_directory "${ZELTO_BUILD_SHARE}/${folder}"
    COMMAND ${CMAKE_COMMAND} -E copy_if_different ${ARGN} "${ZELTO_BUILD_SHARE}/${folder}/"
    COMMENT "Copying files into share/zelto/${folder}" VERBATIM)
  install(FILES ${ARGN} DESTINATION "${ZELTO_SHARE_SUBDIR}/${folder}")
endfunction()

# zelto_bench(<name> SOURCES ... DEPS ...): one Google Benchmark program in build/bench/.
function(zelto_bench name)
  cmake_parse_arguments(ARG "" "" "DEPS;SOURCES" ${ARGN})
  if(NOT ARG_SOURCES)
    file(GLOB ARG_SOURCES CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/*.cpp")
  endif()
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE benchmark::benchmark ${ARG_DEPS})
  target_include_directories(${name} PRIVATE "${PROJECT_SOURCE_DIR}/bench")
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY "${CMAKE_BINARY_DIR}/bench")
endfunction()
