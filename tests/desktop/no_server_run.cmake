# Runs the desktop suite where its X server cannot start (a stand-in Xvfb that says why and ends at
# once), outside CI and with a private temporary folder: the suite skips, showing what the server
# said, and leaves nothing behind.
#   cmake -DPROGRAM=<test_desktop> -DFOLDER=<fresh folder> -P no_server_run.cmake
include("${CMAKE_CURRENT_LIST_DIR}/../support/private_folders.cmake")
set(said "stand-in Xvfb: no screen here")
set(stand_ins "${FOLDER}-stand-ins")
file(REMOVE_RECURSE "${stand_ins}")
file(WRITE "${stand_ins}/Xvfb" "#!/bin/sh\necho '${said}' >&2\nexit 1\n")
file(WRITE "${stand_ins}/openbox" "#!/bin/sh\nexit 1\n")
file(CHMOD "${stand_ins}/Xvfb" "${stand_ins}/openbox" PERMISSIONS OWNER_READ OWNER_EXECUTE)
sq_run_in_private_folders("${FOLDER}" result output --unset=CI "PATH=${stand_ins}:$ENV{PATH}" "${PROGRAM}")
file(REMOVE_RECURSE "${stand_ins}")
if(NOT result EQUAL 77)
    message(FATAL_ERROR "the suite did not skip (${result})")
endif()
string(FIND "${output}" "${said}" at)
if(at EQUAL -1)
    message(FATAL_ERROR "the suite did not show what the server said")
endif()
