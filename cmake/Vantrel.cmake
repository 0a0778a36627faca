# Build helpers shared by every folder.
include(GoogleTest)

set(VANTREL_WARNINGS -Wall -Wextra -Wno-unused-parameter)
if(VANTREL_WERROR)
  list(APPEND VANTREL_WARNINGS -Werror)
endif()

if(VANTREL_SANITIZER STREQUAL "address")
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
elseif(VANTREL_SANITIZER STREQUAL "thread")
  add_compile_options(-fsanitize=thread -fno-omit-frame-pointer)
  add_link_options(-fsanitize=thread)
elseif(VANTREL_SANITIZER STREQUAL "fuzz")
  add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
endif()

# mold links the large static test programs several times faster than the default linker.
find_program(VANTREL_MOLD mold)
if(VANTREL_MOLD)
  add_link_options(-fuse-ld=mold)
endif()

include(${CMAKE_CURRENT_LIST_DIR}/Compile.cmake)

# Adds every immediate subfolder that has a CMakeLists.txt, so folders can be added
# without touching their parent.
function(vtl_add_subdirectories)
  cmake_parse_arguments(A "" "" "EXCEPT" ${ARGN})
  file(GLOB children LIST_DIRECTORIES true RELATIVE ${CMAKE_CURRENT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR}/*)
  list(SORT children)
  foreach(child ${children})
    if(child IN_LIST A_EXCEPT)
      continue()
    endif()
    if(IS_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}/${child} AND EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${child}/CMakeLists.txt)
      add_subdirectory(${child})
    endif()
  endforeach()
endfunction()

# The build's version as an ELF note (platform/process/version_note.h) in one small object,
# compiled again only when the project's version changes and linked into every program and
# shared library by vtl_version_stamp. It holds data only: no sanitizer touches it, so the note
# section holds the note and nothing else.
configure_file(${CMAKE_CURRENT_LIST_DIR}/version_note.c.in ${CMAKE_BINARY_DIR}/version_note.c @ONLY)
add_library(vtl_version_note OBJECT ${CMAKE_BINARY_DIR}/version_note.c)
target_include_directories(vtl_version_note PRIVATE ${CMAKE_SOURCE_DIR})
target_compile_options(vtl_version_note PRIVATE ${VANTREL_WARNINGS} -fno-sanitize=all)

# vtl_version_stamp(target)
# Puts the build's version note into a program or shared library. vtl_program and the shared
# libraries of vtl_library call it; a deliverable made with add_library calls it itself. The
# stamped targets are listed in the global property VANTREL_STAMPED_TARGETS.
function(vtl_version_stamp target)
  target_sources(${target} PRIVATE $<TARGET_OBJECTS:vtl_version_note>)
  set_property(GLOBAL APPEND PROPERTY VANTREL_STAMPED_TARGETS ${target})
endfunction()

# vtl_resource_images(program folder [NO_INSTALL])
# A GUI program's images by resource id: the <id>.png and <id>.bmp files of `folder`, as they
# are when the build is configured, copied to resources/<program>/ beside the programs (where
# platform::ui::LoadResourceImage looks) and installed there unless NO_INSTALL (a test's
# images). A folder without images copies nothing. Target: <program>_images.
function(vtl_resource_images program folder)
  cmake_parse_arguments(A "NO_INSTALL" "" "" ${ARGN})
  file(GLOB images CONFIGURE_DEPENDS ${folder}/*.png ${folder}/*.bmp)
  set(outputs)
  foreach(image ${images})
    get_filename_component(name ${image} NAME)
    set(output ${VANTREL_BIN_DIR}/resources/${program}/${name})
    add_custom_command(OUTPUT ${output} COMMAND ${CMAKE_COMMAND} -E copy ${image} ${output}
      DEPENDS ${image} VERBATIM)
    list(APPEND outputs ${output})
  endforeach()
  add_custom_target(${program}_images ALL DEPENDS ${outputs})
  if(images AND NOT A_NO_INSTALL)
    install(FILES ${images} DESTINATION bin/resources/${program})
  endif()
endfunction()

# vtl_library(name [STATIC|SHARED] [WX] SOURCES ... [LIBS ...])
# WX: the sources include wx headers (see Compile.cmake).
function(vtl_library name)
  cmake_parse_arguments(A "STATIC;SHARED;WX" "" "SOURCES;LIBS" ${ARGN})
  set(kind STATIC)
  if(A_SHARED)
    set(kind SHARED)
  endif()
  add_library(${name} ${kind} ${A_SOURCES})
  target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR})
  target_compile_options(${name} PRIVATE ${VANTREL_WARNINGS})
  if(A_LIBS)
    target_link_libraries(${name} PUBLIC ${A_LIBS})
  endif()
  if(A_SHARED)
    vtl_version_stamp(${name})
  endif()
  vtl_compile_setup(${name} WX ${A_WX})
endfunction()

# vtl_program(name [WX] SOURCES ... [LIBS ...])
function(vtl_program name)
  cmake_parse_arguments(A "WX" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${A_SOURCES})
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR})
  target_compile_options(${name} PRIVATE ${VANTREL_WARNINGS})
  if(A_LIBS)
    target_link_libraries(${name} PRIVATE ${A_LIBS})
  endif()
  vtl_version_stamp(${name})
  vtl_compile_setup(${name} WX ${A_WX})
endfunction()

if(NOT TARGET race_tests)
  add_custom_target(race_tests)
endif()

# vtl_test(name [WX] SOURCES ... [LIBS ...] LABELS unit|integration|gui|pg|race [TIMEOUT s]
#          [RESOURCE_LOCK name] [SUITES_APART suite ...])
# One GoogleTest program; each of its suites becomes a ctest test with the labels given, which
# runs the suite's tests in one process (cmake/TestSuites.cmake); the tests of a suite listed in
# SUITES_APART, whose tests rely on a process of their own, are ctest tests of their own.
# Programs labelled race are also built by the race_tests target (the tsan build). Tests that
# share something of the machine (a fixed port) name it as their RESOURCE_LOCK: ctest runs them
# one at a time.
function(vtl_test name)
  cmake_parse_arguments(A "WX" "TIMEOUT;RESOURCE_LOCK" "SOURCES;LIBS;LABELS;SUITES_APART" ${ARGN})
  if(NOT A_LABELS)
    message(FATAL_ERROR "vtl_test(${name}) needs LABELS")
  endif()
  if(NOT A_TIMEOUT)
    set(A_TIMEOUT 120)
  endif()
  add_executable(${name} ${A_SOURCES})
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR})
  target_compile_options(${name} PRIVATE ${VANTREL_WARNINGS})
  target_link_libraries(${name} PRIVATE ${A_LIBS} vtl_test_support GTest::gtest GTest::gmock vtl_test_main)
  # The programs compiled with wx's flags can't take the shared precompiled header (compiled
  # without them); one of their own would cost more than their few unity batches save.
  if(NOT A_WX)
    target_precompile_headers(${name} REUSE_FROM vtl_test_pch)
  endif()
  vtl_compile_setup(${name} WX ${A_WX})
  # The gui tests share one display, whose pointer, keyboard focus and stacking they drive:
  # they run one at a time.
  set(lock_name "")
  if("gui" IN_LIST A_LABELS)
    set(lock_name display)
  elseif(A_RESOURCE_LOCK)
    set(lock_name ${A_RESOURCE_LOCK})
  endif()
  # One ctest test per suite of the program (cmake/TestSuites.cmake, run by ctest), named as the
  # suite; its timeout is the program's per test times the suite's tests.
  set(include_file ${CMAKE_CURRENT_BINARY_DIR}/${name}_suites_include.cmake)
  file(GENERATE OUTPUT ${include_file} CONTENT "\
set(VTL_SUITES_PROGRAM [==[${name}]==])
set(VTL_SUITES_SETTINGS [==[${include_file}]==])
set(VTL_SUITES_EXE [==[$<TARGET_FILE:${name}>]==])
set(VTL_SUITES_LIST [==[${CMAKE_CURRENT_BINARY_DIR}/${name}_suites.cmake]==])
set(VTL_SUITES_DIR [==[${CMAKE_CURRENT_BINARY_DIR}]==])
set(VTL_SUITES_LABELS [==[${A_LABELS}]==])
set(VTL_SUITES_TIMEOUT ${A_TIMEOUT})
set(VTL_SUITES_LOCK [==[${lock_name}]==])
set(VTL_SUITES_APART [==[${A_SUITES_APART}]==])
include([==[${CMAKE_SOURCE_DIR}/cmake/TestSuites.cmake]==])
")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${include_file})
  if("race" IN_LIST A_LABELS)
    add_dependencies(race_tests ${name})
  endif()
endfunction()

# vtl_fuzz_target(name SOURCES ... [LIBS ...] CORPUS dir)
# A libFuzzer target (LLVMFuzzerTestOneInput). In the fuzz preset it is the fuzzer itself; in
# every other preset the same entry point is driven over the committed seed corpus and registered
# with ctest (label unit), so that each seed, and each crash kept as one, stays a regression test.
function(vtl_fuzz_target name)
  cmake_parse_arguments(A "" "CORPUS" "SOURCES;LIBS" ${ARGN})
  if(NOT A_CORPUS)
    message(FATAL_ERROR "vtl_fuzz_target(${name}) needs CORPUS")
  endif()
  get_filename_component(corpus ${A_CORPUS} ABSOLUTE BASE_DIR ${CMAKE_CURRENT_SOURCE_DIR})
  add_executable(${name} ${A_SOURCES})
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR})
  target_compile_options(${name} PRIVATE ${VANTREL_WARNINGS})
  target_link_libraries(${name} PRIVATE ${A_LIBS})
  if(VANTREL_SANITIZER STREQUAL "fuzz")
    target_link_options(${name} PRIVATE -fsanitize=fuzzer)
  else()
    # The corpus driver is compiled once for every fuzz target.
    if(NOT TARGET vtl_fuzz_corpus_driver)
      add_library(vtl_fuzz_corpus_driver OBJECT ${CMAKE_SOURCE_DIR}/fuzz/corpus_driver.cpp)
      target_compile_options(vtl_fuzz_corpus_driver PRIVATE ${VANTREL_WARNINGS})
    endif()
    target_link_libraries(${name} PRIVATE vtl_fuzz_corpus_driver)
    add_test(NAME ${name}.corpus COMMAND ${name} ${corpus})
    set_tests_properties(${name}.corpus PROPERTIES LABELS unit TIMEOUT 120 ENVIRONMENT "LC_ALL=C")
  endif()
endfunction()
