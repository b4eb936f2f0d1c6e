# cmake -DLIBRARY=name -DFOLDERS=own|linked… -DOBJECTS=object|object… -DHEADER_UNITS=… -DSOURCE_DIR=…
#       -DWORKING_DIR=… -P check_includes.cmake
# Fails, naming the file that wrote the include and the file it reaches, when an object of LIBRARY was
# compiled from a file of src/ outside FOLDERS (its own folder, then those of the libraries it links).
# The compiler's dependency file beside each object (<object>.d) lists every file it opened; each is
# taken at its real path, so however the include was written, and whatever include path found it,
# only where the file lies counts. Files outside src/ (Qt's, the system's, generated ones) are free
# to use.
# An object compiled from a unit of HEADER_UNITS (<folder>/<file>.h.cpp, which includes only
# src/<folder>/<file>.h) is named by that header. A dependency file does not say which file wrote an
# include, so a fault that also comes through a header of the library, compiled on its own, is left
# to that header's message.
cmake_minimum_required(VERSION 3.22)
file(REAL_PATH "${SOURCE_DIR}" root)
file(REAL_PATH "${HEADER_UNITS}" units)
string(REPLACE "|" ";" folders "${FOLDERS}")
string(REPLACE "|" ";" objects "${OBJECTS}")
list(GET folders 0 own)
list(TRANSFORM folders PREPEND "${root}/src/")

# A path as the messages show it: relative to the source tree when inside it.
function(shown path out)
    string(FIND "${path}" "${root}/" at)
    if(at EQUAL 0)
        file(RELATIVE_PATH path "${root}" "${path}")
    endif()
    set(${out} "${path}" PARENT_SCOPE)
endfunction()

# Sets `paths` to the files the object was compiled from, as its dependency file writes them
# ("object: source header… \" with continued lines, a space in a path escaped as "\ ").
macro(read_dependencies object)
    if(NOT EXISTS "${object}.d")
        message(FATAL_ERROR "${LIBRARY}: ${object}.d is missing; the check of the library's includes reads "
                            "the dependency file the compiler writes beside each object")
    endif()
    file(READ "${object}.d" rule)
    string(FIND "${rule}" ": " colon)
    math(EXPR colon "${colon} + 2")
    string(SUBSTRING "${rule}" ${colon} -1 rule)
    string(REGEX REPLACE "\\\\\r?\n" " " rule "${rule}")
    string(REGEX MATCHALL "([^ \t\r\n\\\\]|\\\\.)+" paths "${rule}")
endmacro()

# Resolves a path of a dependency file once: "real:<path>" is its real path, "as:<path>" the path
# unescaped, and "outside:<path>" is set where it is a file of src/ outside the folders.
macro(resolve path)
    string(REGEX REPLACE "\\\\(.)" "\\1" unescaped "${path}")
    file(REAL_PATH "${unescaped}" real BASE_DIRECTORY "${WORKING_DIR}")
    set("real:${path}" "${real}")
    set("as:${path}" "${unescaped}")
    get_filename_component(folder "${real}" DIRECTORY)
    string(FIND "${real}" "${root}/src/" at)
    if(at EQUAL 0 AND NOT folder IN_LIST folders)
        set("outside:${path}" 1)
    endif()
endmacro()

# The value of a variable whose name is not a plain word.
function(value name out)
    set(${out} "${${name}}" PARENT_SCOPE)
endfunction()

# First, for every object, its files outside the folders ("reached:<object>", real paths) and the
# file that wrote its includes ("writer:<object>": the header of a unit, else the source); a unit's
# files also under its header ("through:<header>").
foreach(object ${objects})
    read_dependencies("${object}")
    set(reached "")
    foreach(path ${paths})
        if(NOT DEFINED "real:${path}")
            resolve("${path}")
        endif()
        if(DEFINED "outside:${path}")
            value("real:${path}" real)
            list(APPEND reached "${real}")
            value("as:${path}" "as:${real}")
        endif()
    endforeach()
    list(GET paths 0 source)
    value("real:${source}" writer)
    value("as:${source}" "shown:${object}")
    file(RELATIVE_PATH relative "${units}" "${writer}")
    if(relative MATCHES "\\.h\\.cpp$" AND NOT relative MATCHES "^\\.\\./")
        string(REGEX REPLACE "\\.cpp$" "" relative "${relative}")
        file(REAL_PATH "${root}/src/${relative}" writer)
        set("through:${writer}" "${reached}")
        set("shown:${object}" "${writer}")
    endif()
    set("writer:${object}" "${writer}")
    set("reached:${object}" "${reached}")
    set("paths:${object}" "${paths}")
endforeach()

# Then the faults, but for those that come through another header of the library that the object
# was compiled from: that header's unit names them. Headers that include each other in a circle
# would each leave the fault to another, so where that leaves none, every fault is named.
macro(collect_faults leave_to_headers)
    set(faults "")
    foreach(object ${objects})
        value("reached:${object}" reached)
        if(NOT reached)
            continue()
        endif()
        value("writer:${object}" writer)
        value("paths:${object}" paths)
        set(elsewhere "")
        if(${leave_to_headers})
            foreach(path ${paths})
                value("real:${path}" real)
                if(DEFINED "through:${real}" AND NOT real STREQUAL writer)
                    value("through:${real}" through)
                    list(APPEND elsewhere ${through})
                endif()
            endforeach()
        endif()
        value("shown:${object}" writer_shown)
        shown("${writer_shown}" writer_shown)
        foreach(real ${reached})
            if(real IN_LIST elsewhere)
                continue()
            endif()
            value("as:${real}" as)
            shown("${as}" header_shown)
            shown("${real}" real_shown)
            if(NOT real_shown STREQUAL header_shown)
                string(APPEND header_shown " (that is ${real_shown})")
            endif()
            string(APPEND faults "${writer_shown} includes ${header_shown}, a file of neither src/${own} nor "
                                 "a folder whose library ${LIBRARY} links\n")
        endforeach()
    endforeach()
endmacro()

collect_faults(TRUE)
if(NOT faults)
    collect_faults(FALSE)
endif()
if(faults)
    message(FATAL_ERROR "${faults}The folders depend only downwards (cmake/layers.cmake).")
endif()
