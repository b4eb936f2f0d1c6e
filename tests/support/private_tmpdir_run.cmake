# Runs a test program with a private temporary folder (TMPDIR of mode 0700, as pam_tmpdir makes
# one) and an empty home folder, and fails where the program fails there, runs no test, or leaves
# anything behind in either.
#   cmake -DPROGRAM=<test program> [-DFILTER=<gtest filter>] -DFOLDER=<fresh folder> -P private_tmpdir_run.cmake
include("${CMAKE_CURRENT_LIST_DIR}/private_folders.cmake")
if(NOT DEFINED FILTER)
    set(FILTER "*")
endif()
# Outside the folders, which must stay empty.
set(report "${FOLDER}.json")
file(REMOVE "${report}")
sq_run_in_private_folders("${FOLDER}" result output "${PROGRAM}" "--gtest_filter=${FILTER}"
                          "--gtest_output=json:${report}")
if(NOT result EQUAL 0)
    message(FATAL_ERROR "${PROGRAM} failed with a private temporary folder (${result})")
endif()
# A test that skipped ran nothing.
file(READ "${report}" tests)
file(REMOVE "${report}")
string(REGEX MATCHALL "\"result\": \"COMPLETED\"" ran "${tests}")
if(NOT ran)
    message(FATAL_ERROR "${PROGRAM} ran no test with a private temporary folder (filter ${FILTER})")
endif()
