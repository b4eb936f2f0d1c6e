# sq_run_in_watched_folders(FOLDERS RESULT OUTPUT [NAME=VALUE...] COMMAND [ARGS...]) runs COMMAND, as
# `cmake -E env` does with the settings before it, where FOLDERS is a list of VARIABLE=FOLDER: each
# FOLDER is made fresh and private (mode 0700, as pam_tmpdir makes a temporary folder and as a home
# folder is), named in its VARIABLE, and removed afterwards. RESULT is the command's exit status,
# OUTPUT what it wrote, which is shown as it comes too. Stops where anything was left behind in any
# of the folders, naming it.
function(sq_run_in_watched_folders folders result_var output_var)
    set(privates "")
    foreach(setting IN LISTS folders)
        string(REGEX REPLACE "^[^=]*=" "" private "${setting}")
        list(APPEND privates "${private}")
        file(REMOVE_RECURSE "${private}")
        file(MAKE_DIRECTORY "${private}")
        file(CHMOD "${private}" DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE)
    endforeach()
    execute_process(COMMAND "${CMAKE_COMMAND}" -E env ${folders} ${ARGN}
                    RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output
                    ECHO_OUTPUT_VARIABLE ECHO_ERROR_VARIABLE)
    set(left_behind "")
    foreach(private IN LISTS privates)
        file(GLOB left LIST_DIRECTORIES true "${private}/*" "${private}/.*")
        file(REMOVE_RECURSE "${private}")
        if(left)
            list(JOIN left "\n  " names)
            string(APPEND left_behind "\n  ${names}")
        endif()
    endforeach()
    if(left_behind)
        message(FATAL_ERROR "left behind in a folder the run was given:${left_behind}")
    endif()
    set(${result_var} "${result}" PARENT_SCOPE)
    set(${output_var} "${output}" PARENT_SCOPE)
endfunction()

# sq_run_in_private_folders(FOLDER RESULT OUTPUT [NAME=VALUE...] COMMAND [ARGS...]) runs COMMAND as
# sq_run_in_watched_folders does, with TMPDIR the fresh private folder FOLDER and HOME the fresh
# private folder FOLDER-home.
function(sq_run_in_private_folders folder result_var output_var)
    sq_run_in_watched_folders("TMPDIR=${folder};HOME=${folder}-home" result output ${ARGN})
    set(${result_var} "${result}" PARENT_SCOPE)
    set(${output_var} "${output}" PARENT_SCOPE)
endfunction()
