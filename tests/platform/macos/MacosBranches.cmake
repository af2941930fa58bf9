# vn_compile_macos_branches(Target excludeOut objectsOut)
#
# For the macOS program's link check on Linux: the sources of Target that hold a macOS
# branch (an #if or #elif on VN_MACOS, engine/core/System.h), or include a header of the
# engine or the game that holds one, compiled once more into the object library
# MacosBranchesOf<Target> with VN_MACOS set to 1 and Target's own definitions, include
# folders and options. excludeOut gets a regular expression that matches those sources'
# objects among $<TARGET_OBJECTS:Target> (it matches nothing when there are none);
# objectsOut gets the replacement objects (empty when there are none). Such sources are
# compiled outside the target's batches (SKIP_UNITY_BUILD_INCLUSION), so that each has an
# object of its own to replace.
#
# What it does not see: a branch in a header that reaches a source only through another
# header.

# An #if or #elif that asks VN_MACOS.
set(_vn_macos_branch "^[ \t]*#[ \t]*(el)?if.*VN_MACOS")

# The headers of the engine and the game that hold a macOS branch, as their sources include
# them ("engine/core/DisplaySizes.h"); System.h, which only defines the switch, is not one.
file(GLOB_RECURSE _vn_headers RELATIVE "${PROJECT_SOURCE_DIR}"
     "${PROJECT_SOURCE_DIR}/engine/*.h" "${PROJECT_SOURCE_DIR}/game/*.h")
set(_vn_macos_branch_includes "")
foreach(header IN LISTS _vn_headers)
    if(header STREQUAL "engine/core/System.h")
        continue()
    endif()
    file(STRINGS "${PROJECT_SOURCE_DIR}/${header}" branches REGEX "${_vn_macos_branch}")
    if(branches)
        string(REPLACE "." "\\." header "${header}")
        list(APPEND _vn_macos_branch_includes "^[ \t]*#[ \t]*include[ \t]*\"${header}\"")
    endif()
endforeach()

function(vn_compile_macos_branches target excludeOut objectsOut)
    get_target_property(sources ${target} SOURCES)
    get_target_property(sourceDir ${target} SOURCE_DIR)
    set(branchSources "")
    set(objectPatterns "")
    foreach(source IN LISTS sources)
        cmake_path(ABSOLUTE_PATH source BASE_DIRECTORY "${sourceDir}" OUTPUT_VARIABLE path)
        # Generated sources (embedded shaders, the archive's checksum) have no branches.
        if(NOT path MATCHES "\\.(cpp|mm)$" OR NOT EXISTS "${path}")
            continue()
        endif()
        file(STRINGS "${path}" branches REGEX "${_vn_macos_branch}")
        set(includesBranch FALSE)
        foreach(line IN LISTS _vn_macos_branch_includes)
            file(STRINGS "${path}" included REGEX "${line}")
            if(included)
                set(includesBranch TRUE)
            endif()
        endforeach()
        if(NOT branches AND NOT includesBranch)
            continue()
        endif()
        list(APPEND branchSources "${path}")
        # The object's name below the target's object folder: the source's path from the
        # target's folder, each ".." written "__", then ".o" (the folder may be followed by
        # "./").
        cmake_path(RELATIVE_PATH path BASE_DIRECTORY "${sourceDir}" OUTPUT_VARIABLE object)
        string(REPLACE "../" "__/" object "${object}")
        string(REPLACE "." "\\." object "${object}")
        list(APPEND objectPatterns "/${target}\\.dir/(\\./)?${object}\\.o$")
    endforeach()

    if(NOT branchSources)
        # Matches no object's path.
        set(${excludeOut} "^$" PARENT_SCOPE)
        set(${objectsOut} "" PARENT_SCOPE)
        return()
    endif()
    set_source_files_properties(${branchSources} TARGET_DIRECTORY ${target}
                                PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
    set(library MacosBranchesOf${target})
    add_library(${library} OBJECT ${branchSources})
    set_target_properties(${library} PROPERTIES UNITY_BUILD OFF)
    # Compiled as the target compiles them: what it links brings the same include folders
    # (system ones as system ones), definitions and options; then the target's own.
    foreach(property LINK_LIBRARIES COMPILE_DEFINITIONS INCLUDE_DIRECTORIES COMPILE_OPTIONS)
        get_target_property(value ${target} ${property})
        if(NOT value)
            set(value "")
        endif()
        set(${property} "${value}")
    endforeach()
    target_link_libraries(${library} PRIVATE ${LINK_LIBRARIES})
    target_compile_definitions(${library} PRIVATE ${COMPILE_DEFINITIONS} VN_MACOS=1)
    target_include_directories(${library} PRIVATE ${INCLUDE_DIRECTORIES})
    target_compile_options(${library} PRIVATE ${COMPILE_OPTIONS})
    # The headers that the target's build generates are made first.
    add_dependencies(${library} ${target})
    list(JOIN objectPatterns "|" pattern)
    set(${excludeOut} "(${pattern})" PARENT_SCOPE)
    set(${objectsOut} "$<TARGET_OBJECTS:${library}>" PARENT_SCOPE)
endfunction()
