# sq_run_in_private_tmpdir(FOLDER RESULT OUTPUT [NAME=VALUE...] COMMAND [ARGS...]) runs COMMAND, as
# `cmake -E env` does with the settings before it, with TMPDIR a fresh private FOLDER (mode 0700, as
# pam_tmpdir makes one), and removes the folder. RESULT is its exit status, OUTPUT what it wrote,
# which is shown as it comes too. Stops where anything was left behind in the folder, naming it.
function(sq_run_in_private_tmpdir folder result_var output_var)
    file(REMOVE_RECURSE "${folder}")
    file(MAKE_DIRECTORY "${folder}")
    file(CHMOD "${folder}" DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE)
    execute_process(COMMAND "${CMAKE_COMMAND}" -E env "TMPDIR=${folder}" ${ARGN}
                    RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output
                    ECHO_OUTPUT_VARIABLE ECHO_ERROR_VARIABLE)
    file(GLOB left LIST_DIRECTORIES true "${folder}/*" "${folder}/.*")
    file(REMOVE_RECURSE "${folder}")
    if(left)
        list(JOIN left "\n  " names)
        message(FATAL_ERROR "left behind in the temporary folder:\n  ${names}")
    endif()
    set(${result_var} "${result}" PARENT_SCOPE)
    set(${output_var} "${output}" PARENT_SCOPE)
endfunction()
