# pelm_test_suites(<target> [WORKING_DIRECTORY <dir>] [SUITE_TIMEOUT <s>] [CASE_TIMEOUT <s>])
#
# Adds one ctest test per GoogleTest suite of <target>, run as
# `<target> --gtest_filter=<Suite>.*`: a process starts Qt and the sanitizers once for all the
# cases of a suite, `ctest -R <Suite>` selects it, and GoogleTest's summary in the output of a
# failed test names every failing case. The suites are listed when ctest starts, never during
# the build: a test program started by the build would not get the environment of the tests.
# A suite may run for SUITE_TIMEOUT seconds plus CASE_TIMEOUT for each of its cases. ctest starts
# the costliest first: a suite named in tests/suite_seconds.txt costs the seconds given there,
# any other as many as its cases.
set(PELM_TEST_SUITES_SCRIPT "${CMAKE_CURRENT_LIST_DIR}/PelmTestSuitesAdd.cmake")

function(pelm_test_suites target)
    cmake_parse_arguments(PARSE_ARGV 1 ARG "" "WORKING_DIRECTORY;SUITE_TIMEOUT;CASE_TIMEOUT" "")
    if(NOT ARG_WORKING_DIRECTORY)
        set(ARG_WORKING_DIRECTORY "${CMAKE_CURRENT_BINARY_DIR}")
    endif()
    if(NOT ARG_SUITE_TIMEOUT)
        set(ARG_SUITE_TIMEOUT 120)
    endif()
    if(NOT ARG_CASE_TIMEOUT)
        set(ARG_CASE_TIMEOUT 60)
    endif()
    set(include_file "${CMAKE_CURRENT_BINARY_DIR}/${target}_suites_include.cmake")
    file(GENERATE OUTPUT "${include_file}" CONTENT
"set(pelm_suites_target [==[${target}]==])
set(pelm_suites_executable [==[$<TARGET_FILE:${target}>]==])
set(pelm_suites_list [==[${CMAKE_CURRENT_BINARY_DIR}/${target}_suites.txt]==])
set(pelm_suites_working_directory [==[${ARG_WORKING_DIRECTORY}]==])
set(pelm_suites_suite_timeout ${ARG_SUITE_TIMEOUT})
set(pelm_suites_case_timeout ${ARG_CASE_TIMEOUT})
set(pelm_suites_seconds [==[${PROJECT_SOURCE_DIR}/tests/suite_seconds.txt]==])
include([==[${PELM_TEST_SUITES_SCRIPT}]==])
")
    set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${include_file}")
endfunction()
