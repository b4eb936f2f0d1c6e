# Runs the desktop suite's tests that start the program, so that the X server, the window manager,
# the test's own application and the program all run, under a user's session whose home, temporary
# and XDG folders (settings, cache, state, programs' data, runtime) are each an empty folder outside
# the test run's: the suite leaves them as it found them, and its environment test sees that each
# program it started was given the run's own folders and no session bus. The session's desktop is
# KDE, for which the program asks for a session bus, which with none named Qt would start through
# dbus-launch; where that is not installed, a stand-in tells that it was started.
#   cmake -DPROGRAM=<test_desktop> -DFOLDER=<fresh folder> -P private_session_run.cmake
include("${CMAKE_CURRENT_LIST_DIR}/../support/private_folders.cmake")
set(stand_ins "${FOLDER}-stand-ins")
file(REMOVE_RECURSE "${stand_ins}")
set(started "${stand_ins}/dbus-launch-started")
file(WRITE "${stand_ins}/dbus-launch" "#!/bin/sh\ntouch '${started}'\nexit 1\n")
file(CHMOD "${stand_ins}/dbus-launch" PERMISSIONS OWNER_READ OWNER_EXECUTE)
set(folders "TMPDIR=${FOLDER}" "HOME=${FOLDER}-home")
foreach(variable XDG_CONFIG_HOME XDG_CACHE_HOME XDG_STATE_HOME XDG_DATA_HOME XDG_RUNTIME_DIR)
    list(APPEND folders "${variable}=${FOLDER}-${variable}")
endforeach()
sq_run_in_watched_folders("${folders}" result output --unset=DBUS_SESSION_BUS_ADDRESS
                          XDG_CURRENT_DESKTOP=KDE "PATH=${stand_ins}:$ENV{PATH}"
                          "${PROGRAM}" --screen=1024x600
                          "--gtest_filter=ProgramIconTest.*:SessionEnvironmentTest.*")
set(bus_started FALSE)
if(EXISTS "${started}")
    set(bus_started TRUE)
endif()
file(REMOVE_RECURSE "${stand_ins}")
if(bus_started)
    message(FATAL_ERROR "the suite started a session bus (dbus-launch)")
endif()
# Without a desktop the suite skipped, saying so.
if(NOT result EQUAL 0 AND NOT result EQUAL 77)
    message(FATAL_ERROR "the suite failed (${result})")
endif()
