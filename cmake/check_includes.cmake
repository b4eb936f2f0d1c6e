# cmake -DSETTINGS=<folder>.cmake -P check_includes.cmake -- <the compiler's command for the folder's unit>
# The compiler launcher of a library's include check (layers.cmake). SETTINGS gives LIBRARY, OWN
# (its folder), LINKED (the folders of the libraries it links), FILES (every file of the folder) and
# SOURCE_DIR. Fails, naming the file that wrote the include and the file it reaches, where a file of
# the folder reaches a file of src/ outside its own folder and LINKED. Two readings, each seeing what
# the other cannot:
#  - the include lines of FILES, whatever their names: each line that includes a name in quotes or
#    angle brackets ("%:" for "#", line splices joined), whatever #if or comment surrounds it. A
#    quoted name is looked for beside the file, then in src/; an angled one in src/.
#  - the preprocessor's: the unit, which includes each header of the folder and then each source, is
#    preprocessed with the library's flags, and the tree of files it opened (GCC's -H) says which
#    file opened which, whatever macro or include path led there.
# Each file reached is taken at its real path, so only where it lies counts. Files outside src/ (Qt's,
# the system's, generated ones) are free to use. Once the check passes, the "object" stands for it,
# with a dependency file naming every file it read; a failed check leaves none, so it runs again.
cmake_minimum_required(VERSION 3.22)
include("${SETTINGS}")
file(REAL_PATH "${SOURCE_DIR}" root)
set(folders "${OWN};${LINKED}")
list(TRANSFORM folders PREPEND "${root}/src/")
set(faults "")
# "<file>><reached>" for each fault named, both real paths, so that no fault is named twice.
set(named "")

# A path as the messages show it: relative to the source tree when inside it.
function(shown path out)
    cmake_path(NORMAL_PATH path)
    foreach(top "${root}" "${SOURCE_DIR}")
        string(FIND "${path}" "${top}/" at)
        if(at EQUAL 0)
            file(RELATIVE_PATH path "${top}" "${path}")
            break()
        endif()
    endforeach()
    set(${out} "${path}" PARENT_SCOPE)
endfunction()

# Whether a real path is a file of src/ outside the folders.
function(outside real out)
    get_filename_component(folder "${real}" DIRECTORY)
    string(FIND "${real}" "${root}/src/" at)
    if(at EQUAL 0 AND NOT folder IN_LIST folders)
        set(${out} TRUE PARENT_SCOPE)
    else()
        set(${out} FALSE PARENT_SCOPE)
    endif()
endfunction()

# The value of a variable whose name is not a plain word.
function(value name out)
    set(${out} "${${name}}" PARENT_SCOPE)
endfunction()

# Names the fault of WRITER (the file that wrote the include, WRITER_REAL its real path) reaching
# REAL by the path AS, unless it was named already.
macro(name_fault writer_real writer as real)
    if(NOT "${writer_real}>${real}" IN_LIST named)
        list(APPEND named "${writer_real}>${real}")
        shown("${writer}" writer_shown)
        shown("${as}" as_shown)
        shown("${real}" real_shown)
        if(NOT real_shown STREQUAL as_shown)
            string(APPEND as_shown " (that is ${real_shown})")
        endif()
        string(APPEND faults "${writer_shown} includes ${as_shown}, a file of neither src/${OWN} nor a folder "
                             "whose library ${LIBRARY} links\n")
    endif()
endmacro()

# The compiler's command, to preprocess only: GCC prints the tree of the files it opens (-H) and
# writes the names of missing ones (generated files such as moc's) as dependencies (-M -MG) rather
# than failing. The dependency file the check leaves is its own.
set(command "")
set(skip_next FALSE)
math(EXPR last "${CMAKE_ARGC} - 1")
foreach(i RANGE ${last})
    set(argument "${CMAKE_ARGV${i}}")
    if(skip_next)
        set(skip_next FALSE)
        if(previous STREQUAL "-o")
            set(object "${argument}")
        elseif(previous STREQUAL "-MF")
            set(depfile "${argument}")
        endif()
    elseif(argument MATCHES "^-(o|MF|MT|MQ)$")
        set(skip_next TRUE)
    elseif(DEFINED past_dashes AND NOT argument STREQUAL "-MD")
        list(APPEND command "${argument}")
        if(previous STREQUAL "-c")
            set(unit "${argument}")
        endif()
    elseif(argument STREQUAL "--")
        set(past_dashes TRUE)
    endif()
    set(previous "${argument}")
endforeach()
if(NOT DEFINED object OR NOT DEFINED depfile OR NOT DEFINED unit)
    message(FATAL_ERROR "${LIBRARY}: the include check was run without -o, -MF or -c")
endif()
file(REMOVE "${object}" "${depfile}")
execute_process(COMMAND ${command} -E -M -MG -H -w -o "${object}" RESULT_VARIABLE status ERROR_VARIABLE tree)

# The tree: each line ". file", with one dot more for each level of inclusion; the compiler's other
# words follow it, or stand in its place on failure.
string(REPLACE ";" "\\;" tree "${tree}")
string(REPLACE "\n" ";" lines "${tree}")
set(opened "")
set(stack "${unit}")
file(REAL_PATH "${unit}" "real:${unit}")
set(guard_hints FALSE)
foreach(line ${lines})
    if(line MATCHES "^Multiple include guards")
        set(guard_hints TRUE)
    endif()
    if(NOT line MATCHES "^(\\.+) (.+)$")
        if(NOT status EQUAL 0 AND NOT guard_hints)
            message(NOTICE "${line}")
        endif()
        continue()
    endif()
    string(LENGTH "${CMAKE_MATCH_1}" depth)
    set(path "${CMAKE_MATCH_2}")
    list(SUBLIST stack 0 ${depth} stack)
    list(APPEND stack "${path}")
    list(APPEND opened "${path}")
    if(status EQUAL 0)
        if(NOT DEFINED "real:${path}")
            file(REAL_PATH "${path}" real)
            set("real:${path}" "${real}")
            outside("${real}" "outside:${path}")
        endif()
        # Only the first step out is named: what a file outside the folders includes is that file's.
        math(EXPR up "${depth} - 1")
        list(GET stack ${up} writer)
        value("outside:${path}" reaches)
        value("outside:${writer}" writer_outside)
        if(reaches AND NOT writer_outside)
            value("real:${writer}" writer_real)
            value("real:${path}" real)
            name_fault("${writer_real}" "${writer}" "${path}" "${real}")
        endif()
    endif()
endforeach()
if(NOT status EQUAL 0)
    file(REMOVE "${object}")
    message(FATAL_ERROR "${LIBRARY}: the folder's unit could not be preprocessed to check its includes")
endif()

# The include lines.
foreach(file ${FILES})
    if(IS_DIRECTORY "${file}" OR NOT EXISTS "${file}")
        continue()
    endif()
    file(READ "${file}" text)
    string(REGEX REPLACE "\\\\\r?\n" "" text "${text}")
    string(REGEX MATCHALL "(^|\n)[ \t]*(#|%:)[ \t]*include[ \t]*(\"[^\"\n]*\"|<[^>\n]*>)" lines "${text}")
    get_filename_component(beside "${file}" DIRECTORY)
    file(REAL_PATH "${file}" file_real)
    foreach(line ${lines})
        string(REGEX MATCH "[\"<]([^\">]*)[\">]$" name "${line}")
        set(name "${CMAKE_MATCH_1}")
        set(places "${root}/src")
        if(line MATCHES "\"$")
            list(PREPEND places "${beside}")
        endif()
        foreach(place ${places})
            set(as "${place}/${name}")
            if(EXISTS "${as}" AND NOT IS_DIRECTORY "${as}")
                file(REAL_PATH "${as}" real)
                outside("${real}" is_outside)
                if(is_outside)
                    name_fault("${file_real}" "${file}" "${as}" "${real}")
                endif()
                break()
            endif()
        endforeach()
    endforeach()
endforeach()

if(faults)
    file(REMOVE "${object}")
    message(FATAL_ERROR "${faults}The folders depend only downwards (cmake/layers.cmake).")
endif()

# What the check read, so that it runs again when any of it changes.
list(REMOVE_DUPLICATES opened)
set(rule "${object}:")
foreach(path ${opened})
    string(REPLACE " " "\\ " path "${path}")
    string(APPEND rule " \\\n ${path}")
endforeach()
file(WRITE "${depfile}" "${rule}\n")
