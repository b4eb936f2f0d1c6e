# Runs a test program with a private temporary folder (TMPDIR of mode 0700, as pam_tmpdir makes
# one) and fails where the program fails there or leaves anything behind in it.
#   cmake -DPROGRAM=<test program> -DFILTER=<gtest filter> -DFOLDER=<fresh folder> -P private_tmpdir_run.cmake
file(REMOVE_RECURSE "${FOLDER}")
file(MAKE_DIRECTORY "${FOLDER}")
file(CHMOD "${FOLDER}" DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE)
execute_process(COMMAND "${CMAKE_COMMAND}" -E env "TMPDIR=${FOLDER}" "${PROGRAM}" "--gtest_filter=${FILTER}"
                RESULT_VARIABLE result)
file(GLOB left LIST_DIRECTORIES true "${FOLDER}/*" "${FOLDER}/.*")
file(REMOVE_RECURSE "${FOLDER}")
if(NOT result EQUAL 0)
    message(FATAL_ERROR "${PROGRAM} failed with a private temporary folder (${result})")
endif()
if(left)
    list(JOIN left "\n  " names)
    message(FATAL_ERROR "left behind in the temporary folder:\n  ${names}")
endif()
