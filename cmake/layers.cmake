# The folders of src/ depend only downwards, and the build checks it: docs/layers.md says what it
# checks, where it runs and where it stops. sq_layers() gives the order of the folders and
# sq_add_library() makes the library of one folder. The links are checked when the configuration
# ends; each library's includes, where the generator and compiler allow, by its target
# <library>_includes (check_includes.cmake), built before the library.

set(SQ_CHECK_INCLUDES AUTO CACHE STRING
    "Check each library's includes as it builds: AUTO (where the generator and compiler allow), ON or OFF")
set_property(CACHE SQ_CHECK_INCLUDES PROPERTY STRINGS AUTO ON OFF)
set(SQ_INCLUDE_CHECK_SCRIPT "${CMAKE_CURRENT_LIST_DIR}/check_includes.cmake")
# Where each folder's unit and the settings of its include check are written.
set(SQ_INCLUDE_CHECK_DIR "${CMAKE_BINARY_DIR}/include_checks")
# The files of a folder that are preprocessed as its headers.
set(SQ_HEADER_EXTENSIONS h hh hpp hxx inc)

# Why the includes cannot be checked here, or nothing where they can: the check reads the include
# tree GCC and Clang print (-H), and runs again when a file it read changes only where the generator
# reads the dependency file it writes (the Makefiles while CMAKE_DEPENDS_USE_COMPILER is not OFF,
# Ninja through its deps log).
function(sq_include_check_obstacle out)
    set(obstacle "")
    if(NOT CMAKE_CXX_COMPILER_ID MATCHES "^(GNU|Clang)$")
        set(obstacle "the compiler ${CMAKE_CXX_COMPILER_ID} is neither GCC nor Clang")
    elseif(CMAKE_GENERATOR MATCHES "Makefiles")
        if(DEFINED CMAKE_DEPENDS_USE_COMPILER AND NOT CMAKE_DEPENDS_USE_COMPILER)
            set(obstacle "CMAKE_DEPENDS_USE_COMPILER is OFF")
        endif()
    elseif(NOT CMAKE_GENERATOR MATCHES "^Ninja")
        set(obstacle "the generator ${CMAKE_GENERATOR} is neither a Makefile nor a Ninja generator")
    endif()
    set(${out} "${obstacle}" PARENT_SCOPE)
endfunction()

# Why the libraries' includes are not checked, empty where they are. SQ_CHECK_INCLUDES takes AUTO,
# ON or OFF in any case. Where the includes are not checked, the configuration says so in one line;
# where ON asks for a check that cannot run, it stops.
string(TOUPPER "${SQ_CHECK_INCLUDES}" sq_check_includes)
if(NOT sq_check_includes MATCHES "^(AUTO|ON|OFF)$")
    message(FATAL_ERROR "SQ_CHECK_INCLUDES is \"${SQ_CHECK_INCLUDES}\": it takes AUTO, ON or OFF (docs/layers.md).")
endif()
sq_include_check_obstacle(SQ_INCLUDES_UNCHECKED_BECAUSE)
if(sq_check_includes STREQUAL "OFF")
    set(SQ_INCLUDES_UNCHECKED_BECAUSE "SQ_CHECK_INCLUDES is OFF")
elseif(sq_check_includes STREQUAL "ON" AND NOT SQ_INCLUDES_UNCHECKED_BECAUSE STREQUAL "")
    message(FATAL_ERROR "SQ_CHECK_INCLUDES is ON, but the includes cannot be checked: "
                        "${SQ_INCLUDES_UNCHECKED_BECAUSE}. The check that the folders depend only downwards "
                        "needs GCC or Clang and a Makefile or Ninja generator (docs/layers.md).")
endif()
if(NOT SQ_INCLUDES_UNCHECKED_BECAUSE STREQUAL "")
    message(STATUS "Layer check: links only; the includes are not checked: ${SQ_INCLUDES_UNCHECKED_BECAUSE} "
                   "(docs/layers.md)")
endif()

# sq_layers(FOLDER... ): the folders of src/ from the bottom up; folders in one argument, separated
# by spaces, are peers and use none of each other.
function(sq_layers)
    set(rank 0)
    foreach(level ${ARGN})
        math(EXPR rank "${rank} + 1")
        string(REPLACE " " ";" folders "${level}")
        foreach(folder ${folders})
            set_property(GLOBAL PROPERTY "SQ_RANK:${folder}" ${rank})
            set_property(GLOBAL APPEND PROPERTY SQ_FOLDERS "${folder}")
        endforeach()
    endforeach()
endfunction()

# Every file of src/FOLDER and of its sub-folders that are no folder of the order themselves, whatever
# its name.
function(sq_folder_files folder out)
    set(dir "${CMAKE_SOURCE_DIR}/src/${folder}")
    file(GLOB_RECURSE files LIST_DIRECTORIES false CONFIGURE_DEPENDS "${dir}/*")
    get_property(folders GLOBAL PROPERTY SQ_FOLDERS)
    foreach(other ${folders})
        string(FIND "${other}/" "${folder}/" at)
        if(NOT at EQUAL 0 OR other STREQUAL folder)
            continue()
        endif()
        foreach(file ${files})
            string(FIND "${file}" "${CMAKE_SOURCE_DIR}/src/${other}/" at)
            if(at EQUAL 0)
                list(REMOVE_ITEM files "${file}")
            endif()
        endforeach()
    endforeach()
    set(${out} "${files}" PARENT_SCOPE)
endfunction()

# LIBRARY_includes, the check of the library's includes: one unit that includes every header of
# the folder and then every source, "compiled" by check_includes.cmake with the library's own flags
# (those it gets from its links included): the script only preprocesses the unit, and fails where a
# file of the folder reaches upwards. Its settings are written when the configuration ends
# (sq_add_include_check).
function(sq_add_include_unit library folder headers sources)
    set(text "")
    foreach(file ${headers} ${sources})
        file(RELATIVE_PATH relative "${CMAKE_SOURCE_DIR}/src" "${file}")
        string(APPEND text "#include \"${relative}\"\n")
    endforeach()
    set(unit "${SQ_INCLUDE_CHECK_DIR}/${folder}.cpp")
    file(CONFIGURE OUTPUT "${unit}" CONTENT "${text}" @ONLY)
    set(settings "${SQ_INCLUDE_CHECK_DIR}/${folder}.cmake")
    set_source_files_properties("${unit}" PROPERTIES SKIP_AUTOGEN ON
                                OBJECT_DEPENDS "${settings};${SQ_INCLUDE_CHECK_SCRIPT}")
    set(target ${library}_includes)
    add_library(${target} OBJECT "${unit}")
    foreach(property INCLUDE_DIRECTORIES COMPILE_DEFINITIONS COMPILE_OPTIONS)
        set_property(TARGET ${target} APPEND PROPERTY ${property} "$<TARGET_PROPERTY:${library},${property}>")
    endforeach()
    set_target_properties(${target} PROPERTIES AUTOMOC OFF AUTOUIC OFF AUTORCC OFF
                          CXX_COMPILER_LAUNCHER
                          "${CMAKE_COMMAND};-DSETTINGS=${settings};-P;${SQ_INCLUDE_CHECK_SCRIPT};--")
    add_dependencies(${library} ${target})
    set_property(TARGET ${library} PROPERTY SQ_INCLUDE_CHECK_SETTINGS "${settings}")
endfunction()

# sq_add_library(NAME src/FOLDER [LINKS...]): the static library of every .cpp and header in FOLDER,
# linking LINKS (libraries below it, Qt's, system libraries), built once its includes are checked.
function(sq_add_library name dir)
    string(REGEX REPLACE "^src/" "" folder "${dir}")
    get_property(rank GLOBAL PROPERTY "SQ_RANK:${folder}")
    if(NOT rank)
        message(FATAL_ERROR "${name}: the folder ${dir} is not in the order of the folders (sq_layers)")
    endif()
    file(GLOB sources LIST_DIRECTORIES false CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/${dir}/*.cpp")
    list(TRANSFORM SQ_HEADER_EXTENSIONS PREPEND "${CMAKE_SOURCE_DIR}/${dir}/*." OUTPUT_VARIABLE patterns)
    file(GLOB headers LIST_DIRECTORIES false CONFIGURE_DEPENDS ${patterns})
    sq_folder_files("${folder}" files)
    add_library(${name} STATIC ${sources} ${headers})
    target_include_directories(${name} PUBLIC "${CMAKE_SOURCE_DIR}/src")
    target_link_libraries(${name} PUBLIC ${ARGN})
    set_target_properties(${name} PROPERTIES SQ_FOLDER "${folder}" SQ_RANK ${rank} SQ_FILES "${files}")
    if(SQ_INCLUDES_UNCHECKED_BECAUSE STREQUAL "")
        # Made here rather than when the configuration ends, so that it starts from the same flags.
        sq_add_include_unit(${name} "${folder}" "${headers}" "${sources}")
    endif()
    set_property(GLOBAL APPEND PROPERTY SQ_LAYER_LIBRARIES ${name})
endfunction()

# The names an item of a link list gives: itself, or each word inside a generator expression
# ($<LINK_ONLY:x>, $<$<CONFIG:…>:x>, …). CMake's "::@…" marks give none.
function(sq_link_names item out)
    set(names "")
    if(item MATCHES "\\$<")
        string(REGEX MATCHALL "[A-Za-z0-9_.+-]+(::[A-Za-z0-9_.+-]+)*" names "${item}")
    elseif(NOT item MATCHES "^::@")
        set(names "${item}")
    endif()
    set(${out} "${names}" PARENT_SCOPE)
endfunction()

# Marks the imported targets that only their own folder sees, so that a link to one from there is
# refused rather than left unfollowed.
function(sq_mark_hidden_targets dir)
    get_property(subdirectories DIRECTORY "${dir}" PROPERTY SUBDIRECTORIES)
    foreach(subdirectory ${subdirectories})
        get_property(imported DIRECTORY "${subdirectory}" PROPERTY IMPORTED_TARGETS)
        foreach(target ${imported})
            if(NOT TARGET "${target}")
                set_property(GLOBAL PROPERTY "SQ_HIDDEN_TARGET:${target}" "${subdirectory}")
            endif()
        endforeach()
        sq_mark_hidden_targets("${subdirectory}")
    endforeach()
endfunction()

# A fault the configuration names when it ends, with every other one.
function(sq_layer_fault text)
    set_property(GLOBAL APPEND_STRING PROPERTY SQ_LAYER_FAULTS "${text}\n")
endfunction()

# Names a library that reaches, through any chain of links, a library of src/ that is not below it,
# or a target whose links cannot be followed; a chain through another library of src/ is that
# library's to answer for. Sets OUT to the libraries of src/ it reaches, and OUT_targets to every
# target it reaches.
function(sq_check_links library out)
    get_target_property(rank ${library} SQ_RANK)
    set(queue ${library})
    set(seen ${library})
    set(reached "")
    set(via_${library} "${library}")
    while(queue)
        list(POP_FRONT queue target)
        string(MAKE_C_IDENTIFIER "${target}" from)
        set(through ${through_${from}})
        get_property(target_rank TARGET ${target} PROPERTY SQ_RANK)
        if(target_rank AND NOT target STREQUAL library)
            set(through TRUE)
        endif()
        foreach(property LINK_LIBRARIES INTERFACE_LINK_LIBRARIES)
            get_property(items TARGET ${target} PROPERTY ${property})
            foreach(item ${items})
                sq_link_names("${item}" names)
                foreach(name ${names})
                    get_property(hidden GLOBAL PROPERTY "SQ_HIDDEN_TARGET:${name}")
                    if(hidden AND NOT through)
                        sq_layer_fault("${library} links ${name} (${via_${from}} -> ${name}), a target imported "
                                       "in ${hidden} only, whose links cannot be followed")
                    endif()
                    if(NOT TARGET "${name}")
                        continue()
                    endif()
                    get_target_property(next "${name}" ALIASED_TARGET)
                    if(NOT next)
                        set(next "${name}")
                    endif()
                    if(next IN_LIST seen)
                        continue()
                    endif()
                    list(APPEND seen ${next})
                    string(MAKE_C_IDENTIFIER "${next}" to)
                    set(via_${to} "${via_${from}} -> ${name}")
                    set(through_${to} ${through})
                    get_property(next_rank TARGET ${next} PROPERTY SQ_RANK)
                    if(next_rank AND NOT next_rank LESS rank)
                        if(NOT through)
                            sq_layer_fault("${library} links ${next} (${via_${to}}), which is not below it")
                        endif()
                        continue()
                    endif()
                    list(APPEND queue ${next})
                    if(next_rank)
                        list(APPEND reached ${next})
                    endif()
                endforeach()
            endforeach()
        endforeach()
    endwhile()
    list(REMOVE_ITEM seen ${library})
    set(${out} "${reached}" PARENT_SCOPE)
    set(${out}_targets "${seen}" PARENT_SCOPE)
endfunction()

# Whether SOURCE may be compiled into a library of the folder OWN: a file of that folder, or one
# outside the project's source and build trees. A generator expression is read word by word: it may
# name no target (an object list, another target's sources) and no file that may not be compiled.
function(sq_source_allowed source own base out)
    set(words "${source}")
    if(source MATCHES "\\$<")
        string(REGEX MATCHALL "[^$<>:,;]+" words "${source}")
    endif()
    set(allowed TRUE)
    foreach(word ${words})
        if(word MATCHES "[/.]")
            file(REAL_PATH "${word}" real BASE_DIRECTORY "${base}")
            get_filename_component(folder "${real}" DIRECTORY)
            string(FIND "${real}/" "${SQ_REAL_SOURCE_DIR}/" in_sources)
            string(FIND "${real}/" "${SQ_REAL_BINARY_DIR}/" in_build)
            if(NOT folder STREQUAL own AND (in_sources EQUAL 0 OR in_build EQUAL 0))
                set(allowed FALSE)
            endif()
        elseif(TARGET "${word}" OR word STREQUAL "TARGET_OBJECTS")
            set(allowed FALSE)
        endif()
    endforeach()
    set(${out} ${allowed} PARENT_SCOPE)
endfunction()

# Names each file outside its own folder that a library is compiled from: its sources, and those
# that the targets it links bring into it (interface sources, the objects of an object library).
function(sq_check_sources library linked_targets)
    get_target_property(folder ${library} SQ_FOLDER)
    file(REAL_PATH "${CMAKE_SOURCE_DIR}/src/${folder}" own)
    foreach(target ${library} ${linked_targets})
        get_target_property(type ${target} TYPE)
        set(properties INTERFACE_SOURCES)
        if(target STREQUAL library OR type STREQUAL "OBJECT_LIBRARY")
            list(APPEND properties SOURCES)
        endif()
        get_property(base TARGET ${target} PROPERTY SOURCE_DIR)
        foreach(property ${properties})
            get_property(sources TARGET ${target} PROPERTY ${property})
            foreach(source ${sources})
                sq_source_allowed("${source}" "${own}" "${base}" allowed)
                if(NOT allowed)
                    set(shown "${source}")
                    if(NOT source MATCHES "\\$<")
                        file(REAL_PATH "${source}" real BASE_DIRECTORY "${base}")
                        string(APPEND shown " (that is ${real})")
                    endif()
                    sq_layer_fault("${library} is compiled from ${shown}, of the ${property} of ${target}, "
                                   "which is not a file of src/${folder}")
                endif()
            endforeach()
        endforeach()
    endforeach()
endfunction()

# The settings of the library's include check: its folder, the folders of the libraries it links,
# and every file of the folder, on which the check also depends.
function(sq_add_include_check library linked)
    get_target_property(own ${library} SQ_FOLDER)
    set(folders "")
    foreach(other ${linked})
        get_target_property(folder ${other} SQ_FOLDER)
        list(APPEND folders "${folder}")
    endforeach()
    get_target_property(files ${library} SQ_FILES)
    get_target_property(settings ${library} SQ_INCLUDE_CHECK_SETTINGS)
    file(CONFIGURE OUTPUT "${settings}" CONTENT [==[
set(LIBRARY [=[@library@]=])
set(OWN [=[@own@]=])
set(LINKED [=[@folders@]=])
set(FILES [=[@files@]=])
set(SOURCE_DIR [=[@CMAKE_SOURCE_DIR@]=])
]==] @ONLY)
    set_property(SOURCE "${SQ_INCLUDE_CHECK_DIR}/${own}.cpp" APPEND PROPERTY OBJECT_DEPENDS ${files})
endfunction()

function(sq_check_layers)
    file(REAL_PATH "${CMAKE_SOURCE_DIR}" SQ_REAL_SOURCE_DIR)
    file(REAL_PATH "${CMAKE_BINARY_DIR}" SQ_REAL_BINARY_DIR)
    sq_mark_hidden_targets("${CMAKE_SOURCE_DIR}")
    get_property(libraries GLOBAL PROPERTY SQ_LAYER_LIBRARIES)
    foreach(library ${libraries})
        sq_check_links(${library} linked)
        sq_check_sources(${library} "${linked_targets}")
        if(SQ_INCLUDES_UNCHECKED_BECAUSE STREQUAL "")
            sq_add_include_check(${library} "${linked}")
        endif()
    endforeach()
    get_property(faults GLOBAL PROPERTY SQ_LAYER_FAULTS)
    if(faults)
        message(FATAL_ERROR "${faults}The folders depend only downwards (cmake/layers.cmake).")
    endif()
endfunction()
cmake_language(DEFER DIRECTORY "${CMAKE_SOURCE_DIR}" CALL sq_check_layers)
