# Run by ctest (not by cmake) before the tests of one test program: registers one ctest test per
# GoogleTest suite of the program, which runs the suite's tests in one process
# (--gtest_filter=Suite.*). A process of a sanitizer build costs a third of a second before its
# first test and at its leak check; one per test cost about half the CPU time of the tests.
# The program's list is read again only when the program, its settings or this script is newer
# than the list written from it.
# Set by the include file vtl_test writes (VTL_SUITES_SETTINGS): VTL_SUITES_PROGRAM,
# VTL_SUITES_EXE, VTL_SUITES_LIST,
# VTL_SUITES_DIR, VTL_SUITES_LABELS, VTL_SUITES_TIMEOUT, VTL_SUITES_LOCK, VTL_SUITES_APART (suites
# whose tests each run in a process of their own, as they all did before).

if(NOT EXISTS "${VTL_SUITES_EXE}")
  add_test("${VTL_SUITES_PROGRAM}_NOT_BUILT" "${VTL_SUITES_PROGRAM}_NOT_BUILT")
  return()
endif()

if(NOT EXISTS "${VTL_SUITES_LIST}" OR "${VTL_SUITES_EXE}" IS_NEWER_THAN "${VTL_SUITES_LIST}"
   OR "${VTL_SUITES_SETTINGS}" IS_NEWER_THAN "${VTL_SUITES_LIST}"
   OR "${CMAKE_CURRENT_LIST_FILE}" IS_NEWER_THAN "${VTL_SUITES_LIST}")
  execute_process(COMMAND "${VTL_SUITES_EXE}" --gtest_list_tests
    WORKING_DIRECTORY "${VTL_SUITES_DIR}"
    OUTPUT_VARIABLE listing RESULT_VARIABLE status ERROR_VARIABLE errors TIMEOUT 120)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "${VTL_SUITES_EXE} --gtest_list_tests failed (${status}):\n${listing}\n${errors}")
  endif()
  # The comments of parameterised tests (# GetParam() = ...) may hold any character: drop them,
  # and the characters that mean something to a CMake list.
  string(REGEX REPLACE "  #[^\n]*" "" listing "${listing}")
  string(REGEX REPLACE "[][;\\\\]" "" listing "${listing}")
  string(REGEX MATCHALL "[^\n]+" lines "${listing}")
  set(script "")
  set(suite "")
  set(count 0)
  set(total 0)
  # A suite line ends with its dot and has no indent; its tests follow, indented.
  foreach(line IN LISTS lines ITEMS "END.")
    if(line MATCHES "^([^ ].*)\\.$")
      set(next_suite "${CMAKE_MATCH_1}")
      if(NOT suite STREQUAL "" AND count GREATER 0 AND NOT suite MATCHES "^DISABLED_")
        # Each test keeps the time it had when it was a ctest test of its own.
        math(EXPR timeout "${VTL_SUITES_TIMEOUT} * ${count}")
        set(properties "LABELS [==[${VTL_SUITES_LABELS}]==] TIMEOUT ${timeout}")
        string(APPEND properties " ENVIRONMENT [==[LC_ALL=C;VANTREL_TEST_SKIP_CODE=77]==] SKIP_RETURN_CODE 77")
        string(APPEND properties " WORKING_DIRECTORY [==[${VTL_SUITES_DIR}]==]")
        if(NOT VTL_SUITES_LOCK STREQUAL "")
          string(APPEND properties " RESOURCE_LOCK ${VTL_SUITES_LOCK}")
        endif()
        # (ctest reads this without the project's policies: no IN_LIST.)
        list(FIND VTL_SUITES_APART "${suite}" apart)
        if(apart GREATER -1)
          # A suite whose tests need a process each: one ctest test per test, as Suite.test.
          string(REPLACE "TIMEOUT ${timeout}" "TIMEOUT ${VTL_SUITES_TIMEOUT}" properties "${properties}")
          foreach(test IN LISTS tests)
            string(APPEND script "add_test([==[${suite}.${test}]==] [==[${VTL_SUITES_EXE}]==] [==[--gtest_filter=${suite}.${test}]==])\n")
            string(APPEND script "set_tests_properties([==[${suite}.${test}]==] PROPERTIES ${properties})\n")
          endforeach()
        else()
          string(APPEND script "add_test([==[${suite}]==] [==[${VTL_SUITES_EXE}]==] [==[--gtest_filter=${suite}.*]==])\n")
          string(APPEND script "set_tests_properties([==[${suite}]==] PROPERTIES ${properties})\n")
        endif()
        math(EXPR total "${total} + ${count}")
      endif()
      set(suite "${next_suite}")
      set(count 0)
      set(tests "")
    elseif(line MATCHES "^  ([^ ].*)$")
      list(APPEND tests "${CMAKE_MATCH_1}")
      math(EXPR count "${count} + 1")
    endif()
  endforeach()
  file(WRITE "${VTL_SUITES_LIST}" "# ${total} tests of ${VTL_SUITES_PROGRAM}\n${script}")
endif()
include("${VTL_SUITES_LIST}")
