# sq_run_in_private_folders(FOLDER RESULT OUTPUT [NAME=VALUE...] COMMAND [ARGS...]) runs COMMAND, as
# `cmake -E env` does with the settings before it, with TMPDIR the fresh private folder FOLDER and
# HOME the fresh private folder FOLDER-home (mode 0700, as pam_tmpdir makes a temporary folder and as
# a home folder is), and removes both. RESULT is its exit status, OUTPUT what it wrote, which is shown
# as it comes too. Stops where anything was left behind in either folder, naming it.
function(sq_run_in_private_folders folder result_var output_var)
    set(home "${folder}-home")
    foreach(private "${folder}" "${home}")
        file(REMOVE_RECURSE "${private}")
        file(MAKE_DIRECTORY "${private}")
        file(CHMOD "${private}" DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE)
    endforeach()
    execute_process(COMMAND "${CMAKE_COMMAND}" -E env "TMPDIR=${folder}" "HOME=${home}" ${ARGN}
                    RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output
                    ECHO_OUTPUT_VARIABLE ECHO_ERROR_VARIABLE)
    set(left_behind "")
    foreach(private "${folder}" "${home}")
        file(GLOB left LIST_DIRECTORIES true "${private}/*" "${private}/.*")
        file(REMOVE_RECURSE "${private}")
        if(left)
            list(JOIN left "\n  " names)
            string(APPEND left_behind "\n  ${names}")
        endif()
    endforeach()
    if(left_behind)
        message(FATAL_ERROR "left behind in the temporary or the home folder:${left_behind}")
    endif()
    set(${result_var} "${result}" PARENT_SCOPE)
    set(${output_var} "${output}" PARENT_SCOPE)
endfunction()
