# Run by ctest as it reads the tests (see PelmTestSuites.cmake): lists the suites of one test
# program, when the program is newer than the list kept beside it, and adds a test per suite.
# Inputs: pelm_suites_target, pelm_suites_executable, pelm_suites_list,
# pelm_suites_working_directory, pelm_suites_suite_timeout, pelm_suites_case_timeout.

if(NOT EXISTS "${pelm_suites_executable}")
    add_test("${pelm_suites_target}_NOT_BUILT" "${pelm_suites_target}_NOT_BUILT")
    return()
endif()

if(NOT EXISTS "${pelm_suites_list}" OR NOT "${pelm_suites_list}" IS_NEWER_THAN "${pelm_suites_executable}")
    execute_process(
        COMMAND "${pelm_suites_executable}" --gtest_list_tests
        WORKING_DIRECTORY "${pelm_suites_working_directory}"
        TIMEOUT 120
        OUTPUT_VARIABLE listing
        ERROR_VARIABLE listing_errors
        RESULT_VARIABLE listing_result)
    if(NOT listing_result EQUAL 0)
        # Keep no list, so that the next run lists again; the test shows why it failed.
        file(REMOVE "${pelm_suites_list}")
        add_test("${pelm_suites_target}.ListTests" "${pelm_suites_executable}" --gtest_list_tests)
        set_tests_properties("${pelm_suites_target}.ListTests" PROPERTIES
            WORKING_DIRECTORY "${pelm_suites_working_directory}" TIMEOUT 120)
        return()
    endif()

    # Suite lines start in the first column and end with a dot (a comment may follow: "  #
    # TypeParam = ..."); each case line under them starts with blanks. Disabled cases don't run.
    string(REPLACE ";" "," listing "${listing}")
    string(REPLACE "\n" ";" listing "${listing}")
    set(entries "")
    set(suite "")
    set(cases 0)
    foreach(line IN LISTS listing)
        if(line MATCHES "^([A-Za-z_][A-Za-z0-9_/]*)\\.( |$)")
            if(NOT suite STREQUAL "" AND cases GREATER 0)
                string(APPEND entries "${suite} ${cases}\n")
            endif()
            set(suite "${CMAKE_MATCH_1}")
            set(cases 0)
            if(suite MATCHES "(^|/)DISABLED_")
                set(suite "")
            endif()
        elseif(line MATCHES "^  +([A-Za-z0-9_/]+)" AND NOT suite STREQUAL "")
            if(NOT CMAKE_MATCH_1 MATCHES "^DISABLED_")
                math(EXPR cases "${cases} + 1")
            endif()
        endif()
    endforeach()
    if(NOT suite STREQUAL "" AND cases GREATER 0)
        string(APPEND entries "${suite} ${cases}\n")
    endif()
    file(WRITE "${pelm_suites_list}" "${entries}")
endif()

# The measured seconds of the longest suites, read once.
if(NOT pelm_suites_seconds_read AND EXISTS "${pelm_suites_seconds}")
    set(pelm_suites_seconds_read TRUE)
    file(STRINGS "${pelm_suites_seconds}" measured REGEX "^[^#]")
    foreach(line IN LISTS measured)
        string(REPLACE " " ";" line "${line}")
        list(GET line 0 suite)
        list(GET line 1 seconds)
        set("pelm_suite_seconds_${suite}" "${seconds}")
    endforeach()
endif()

file(STRINGS "${pelm_suites_list}" entries)
foreach(entry IN LISTS entries)
    string(REPLACE " " ";" entry "${entry}")
    list(GET entry 0 suite)
    list(GET entry 1 cases)
    # A suite of the same name in another program keeps that program's name beside it.
    # (ctest reads this without a policy version: no IN_LIST.)
    set(name "${suite}")
    list(FIND pelm_suites_added "${name}" taken)
    if(NOT taken EQUAL -1)
        set(name "${suite}@${pelm_suites_target}")
    endif()
    list(APPEND pelm_suites_added "${name}")
    math(EXPR timeout "${pelm_suites_suite_timeout} + ${pelm_suites_case_timeout} * ${cases}")
    set(cost "${cases}")
    if(DEFINED "pelm_suite_seconds_${name}")
        set(cost "${pelm_suite_seconds_${name}}")
    endif()
    add_test("${name}" "${pelm_suites_executable}" "--gtest_filter=${suite}.*")
    set_tests_properties("${name}" PROPERTIES
        WORKING_DIRECTORY "${pelm_suites_working_directory}"
        TIMEOUT ${timeout}
        COST ${cost}
        LABELS "${pelm_suites_target}")
endforeach()
