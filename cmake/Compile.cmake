# How the sources are compiled beyond the flags: debug information in the optimised build,
# wxWidgets' flags (found once per configure) and unity batches. vtl_library, vtl_program and
# vtl_test hand every target they make to vtl_compile_setup, so a new folder gets all of it by
# calling them (with the option WX when its sources include wx headers).
# Precompiled headers beside the unity batches pay only for the tests' framework (the test
# programs share one, tests/support): for the product's own sources one of the standard library's
# headers saved about a seventh of a single source's compile, less of a batch's, whose sources
# share those headers already; one of wx's headers saved a sixth of a wx test's compile, less
# than it cost to build for the few wx batches, and loses, in the product's wx sources, the
# warning suppressions wx puts around its event casts.

# The optimised build keeps debug information for a developer's debugger; CI's optimised build
# only checks that the programs build warnings-clean with the optimiser's own warnings, and turns
# it off (tools/test), which saves about a fifth of that build.
option(VANTREL_DEBUG_INFO "Debug information in the RelWithDebInfo build" ON)
if(NOT VANTREL_DEBUG_INFO)
  foreach(lang C CXX)
    string(REGEX REPLACE "(^| )-g[0-9]*" "" CMAKE_${lang}_FLAGS_RELWITHDEBINFO "${CMAKE_${lang}_FLAGS_RELWITHDEBINFO}")
  endforeach()
endif()

# Unity batches: the sources of one target are compiled a few at a time as one translation unit,
# so the headers they share are read, and their inline code generated, once per batch: it halves
# what the engine and the tests cost to compile. A source whose file-local names (in an anonymous
# namespace, static) collide with those of another source of its batch is compiled on its own:
# list it in its folder with vtl_unity_apart. A new source can shift the batches of its target;
# when that makes two sources collide ("redefinition of ..."), rename the name or list the source.
option(VANTREL_UNITY "Compile each target's sources in unity batches" ON)
set(VANTREL_UNITY_BATCH 8 CACHE STRING "Sources per unity batch")

# vtl_unity_apart(source ...): sources of this folder compiled outside the unity batches.
function(vtl_unity_apart)
  set_source_files_properties(${ARGN} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
endfunction()

# wxWidgets' compile flags, found once for the whole tree (each wx-config run costs seconds of
# every configure). They stay private to the targets that include wx headers; the libraries are
# linked through vtl_ui_wx.
function(vtl_find_wx)
  if(TARGET vtl_wx)
    return()
  endif()
  find_package(wxWidgets 3.2 REQUIRED COMPONENTS adv core base)
  add_library(vtl_wx INTERFACE IMPORTED GLOBAL)
  set_target_properties(vtl_wx PROPERTIES
    INTERFACE_INCLUDE_DIRECTORIES "${wxWidgets_INCLUDE_DIRS}"
    INTERFACE_COMPILE_DEFINITIONS "${wxWidgets_DEFINITIONS}"
    INTERFACE_COMPILE_OPTIONS "${wxWidgets_CXX_FLAGS}"
    INTERFACE_LINK_LIBRARIES "${wxWidgets_LIBRARIES}")
endfunction()

# vtl_use_wx(target): compiles the target's sources with wx's flags and links wx.
function(vtl_use_wx target)
  vtl_find_wx()
  target_link_libraries(${target} PRIVATE vtl_wx)
endfunction()

# vtl_compile_setup(target [WX ON|OFF])
function(vtl_compile_setup target)
  cmake_parse_arguments(A "" "WX" "" ${ARGN})
  if(A_WX)
    vtl_use_wx(${target})
  endif()
  if(VANTREL_UNITY)
    set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${VANTREL_UNITY_BATCH})
  endif()
endfunction()
