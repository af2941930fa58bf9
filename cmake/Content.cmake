# The game's asset archive: "Assets/Assets.1.dat.1" beside the Glimmerfall program, packed
# by tools/archive/PackArchive.cpp from entries that any folder of the build adds with one
# line:
#
#   glimmerfall_archive_folder(Levels "${CMAKE_CURRENT_SOURCE_DIR}/levels")
#       every file of the folder (not its sub-folders) as the entry "Levels/<file name>";
#       a new file is picked up by the next build
#   glimmerfall_archive_files(PREFIX Textures [WAY way] FILES file... [DEPENDS target...])
#       the given files, made by the build or not, as "<prefix>/<file name>"
#   glimmerfall_archive_entry(ENTRY path WAY way FILE file [DEPENDS target...])
#       one file as the entry path
#   glimmerfall_asset_file(FILE file [NAME name] [DEPENDS target...])
#       a file copied into the Assets folder beside the program ("Assets.2.dat", ...)
#
# WAY says how a file becomes its entry: copy (the default), ktx-rgba8 (a PNG as a
# premultiplied RGBA8 texture), ktx-r8 (a PNG's first channel as a one-channel texture) or
# vnf (a font scrambled with the engine's font key). A file that the build makes must be
# the OUTPUT of a custom command in the same folder, or name the target that makes it in
# DEPENDS.
#
# The archive is packed once every folder has been read; its CRC-32 reaches the game as the
# constant archiveCrc32 (game/shell/ArchiveCrc32.h) of the library GameArchiveCrc32.
#
# GLIMMERFALL_PREBUILT_ASSETS names the Assets folder of another build of this tree (on
# Linux build/game/game/Assets, or an application bundle's Contents/Resources): the build
# then makes no content (assets/ adds no entries, tools/sound renders no music, and neither
# Python nor the drawings and fonts are needed), but takes that folder's archive, checked
# against this tree's key, and its four sound banks as they are. The archive's CRC-32 is
# computed from the file taken.

if(APPLE)
    # On macOS the game's data files are the resources of its application bundle
    # (vn::getAssetsPath is the bundle's resource folder; game/CMakeLists.txt makes the bundle).
    set(GLIMMERFALL_ASSETS_DIR "${PROJECT_BINARY_DIR}/game/Glimmerfall.app/Contents/Resources")
else()
    set(GLIMMERFALL_ASSETS_DIR "${PROJECT_BINARY_DIR}/game/Assets")
endif()
set(GLIMMERFALL_ARCHIVE "${GLIMMERFALL_ASSETS_DIR}/Assets.1.dat.1")

set(GLIMMERFALL_PREBUILT_ASSETS "" CACHE PATH
    "Assets folder of another build of this tree to take the archive and sound banks from")
if(GLIMMERFALL_PREBUILT_ASSETS)
    cmake_path(ABSOLUTE_PATH GLIMMERFALL_PREBUILT_ASSETS NORMALIZE OUTPUT_VARIABLE prebuilt)
    cmake_path(ABSOLUTE_PATH GLIMMERFALL_ASSETS_DIR NORMALIZE OUTPUT_VARIABLE own)
    if(prebuilt STREQUAL own)
        message(FATAL_ERROR "GLIMMERFALL_PREBUILT_ASSETS names this build's own Assets "
                            "folder (${prebuilt}): name another build's")
    endif()
    foreach(file Assets.1.dat.1 Assets.2.dat Assets.3.dat Assets.4.dat Assets.5.dat)
        if(NOT EXISTS "${prebuilt}/${file}" OR IS_DIRECTORY "${prebuilt}/${file}")
            message(FATAL_ERROR "GLIMMERFALL_PREBUILT_ASSETS: ${prebuilt} has no file "
                                "${file}. The option names the Assets folder of another "
                                "build of this tree (on Linux build/game/game/Assets), which "
                                "holds the archive Assets.1.dat.1 and the sound banks "
                                "Assets.2.dat to Assets.5.dat.")
        endif()
    endforeach()
    # The rest of the build (here and tools/sound) takes the files from the normalised path.
    set(GLIMMERFALL_PREBUILT_ASSETS "${prebuilt}")
endif()

# Records one entry; returns in `generatedOut` the file when the build makes it.
function(_glimmerfall_add_entry entry way file generatedOut)
    if(NOT way)
        set(way copy)
    endif()
    if(NOT way MATCHES "^(copy|ktx-rgba8|ktx-r8|vnf)$")
        message(FATAL_ERROR "archive entry ${entry}: unknown WAY ${way}")
    endif()
    cmake_path(ABSOLUTE_PATH file BASE_DIRECTORY "${CMAKE_CURRENT_SOURCE_DIR}")
    get_property(entries GLOBAL PROPERTY GLIMMERFALL_ARCHIVE_ENTRIES)
    string(TOLOWER "${entry}" folded)
    if("${folded}" IN_LIST entries)
        message(FATAL_ERROR "archive entry ${entry} is added twice")
    endif()
    set_property(GLOBAL APPEND PROPERTY GLIMMERFALL_ARCHIVE_ENTRIES "${folded}")
    set_property(GLOBAL APPEND PROPERTY GLIMMERFALL_ARCHIVE_LINES "${entry}\t${way}\t${file}")
    set_property(GLOBAL APPEND PROPERTY GLIMMERFALL_ARCHIVE_FILES "${file}")
    get_source_file_property(generated "${file}" GENERATED)
    if(generated)
        set(${generatedOut} "${file}" PARENT_SCOPE)
    else()
        set(${generatedOut} "" PARENT_SCOPE)
    endif()
endfunction()

# Files that custom commands of a folder make reach the archive's command through one
# target of that folder, made when the folder has been read; it also carries DEPENDS.
function(_glimmerfall_pending generated depends)
    if(NOT generated AND NOT depends)
        return()
    endif()
    set_property(DIRECTORY APPEND PROPERTY GLIMMERFALL_PENDING_FILES ${generated})
    set_property(DIRECTORY APPEND PROPERTY GLIMMERFALL_PENDING_DEPENDS ${depends})
    get_property(scheduled DIRECTORY PROPERTY GLIMMERFALL_PENDING_SCHEDULED)
    if(NOT scheduled)
        set_property(DIRECTORY PROPERTY GLIMMERFALL_PENDING_SCHEDULED TRUE)
        cmake_language(DEFER CALL _glimmerfall_flush_pending)
    endif()
endfunction()

function(_glimmerfall_flush_pending)
    get_property(files DIRECTORY PROPERTY GLIMMERFALL_PENDING_FILES)
    get_property(depends DIRECTORY PROPERTY GLIMMERFALL_PENDING_DEPENDS)
    get_property(count GLOBAL PROPERTY GLIMMERFALL_ARCHIVE_TARGET_COUNT)
    if(NOT count)
        set(count 0)
    endif()
    math(EXPR count "${count} + 1")
    set_property(GLOBAL PROPERTY GLIMMERFALL_ARCHIVE_TARGET_COUNT ${count})
    set(target archive_entries_${count})
    add_custom_target(${target} DEPENDS ${files})
    if(depends)
        add_dependencies(${target} ${depends})
    endif()
    set_property(GLOBAL APPEND PROPERTY GLIMMERFALL_ARCHIVE_TARGETS ${target})
endfunction()

function(glimmerfall_archive_entry)
    cmake_parse_arguments(ARG "" "ENTRY;WAY;FILE" "DEPENDS" ${ARGN})
    if(NOT ARG_ENTRY OR NOT ARG_FILE)
        message(FATAL_ERROR "glimmerfall_archive_entry needs ENTRY and FILE")
    endif()
    _glimmerfall_add_entry("${ARG_ENTRY}" "${ARG_WAY}" "${ARG_FILE}" generated)
    _glimmerfall_pending("${generated}" "${ARG_DEPENDS}")
endfunction()

function(glimmerfall_archive_files)
    cmake_parse_arguments(ARG "" "PREFIX;WAY" "FILES;DEPENDS" ${ARGN})
    set(allGenerated "")
    foreach(file IN LISTS ARG_FILES)
        cmake_path(GET file FILENAME name)
        set(entry "${name}")
        if(ARG_PREFIX)
            set(entry "${ARG_PREFIX}/${name}")
        endif()
        _glimmerfall_add_entry("${entry}" "${ARG_WAY}" "${file}" generated)
        list(APPEND allGenerated ${generated})
    endforeach()
    _glimmerfall_pending("${allGenerated}" "${ARG_DEPENDS}")
endfunction()

function(glimmerfall_archive_folder prefix folder)
    cmake_path(ABSOLUTE_PATH folder BASE_DIRECTORY "${CMAKE_CURRENT_SOURCE_DIR}")
    file(GLOB files LIST_DIRECTORIES false CONFIGURE_DEPENDS "${folder}/*")
    list(SORT files)
    glimmerfall_archive_files(PREFIX "${prefix}" FILES ${files})
endfunction()

function(glimmerfall_asset_file)
    cmake_parse_arguments(ARG "" "FILE;NAME" "DEPENDS" ${ARGN})
    cmake_path(ABSOLUTE_PATH ARG_FILE BASE_DIRECTORY "${CMAKE_CURRENT_SOURCE_DIR}")
    if(NOT ARG_NAME)
        cmake_path(GET ARG_FILE FILENAME ARG_NAME)
    endif()
    set(target "${GLIMMERFALL_ASSETS_DIR}/${ARG_NAME}")
    add_custom_command(OUTPUT "${target}"
        COMMAND ${CMAKE_COMMAND} -E copy "${ARG_FILE}" "${target}"
        DEPENDS "${ARG_FILE}" ${ARG_DEPENDS}
        COMMENT "Copying ${ARG_NAME} beside the program"
        VERBATIM)
    string(MAKE_C_IDENTIFIER "asset_${ARG_NAME}" name)
    add_custom_target(${name} ALL DEPENDS "${target}")
endfunction()

# Packs the archive from every entry added. Runs once, after the whole project was read.
function(glimmerfall_pack_archive)
    get_property(lines GLOBAL PROPERTY GLIMMERFALL_ARCHIVE_LINES)
    get_property(files GLOBAL PROPERTY GLIMMERFALL_ARCHIVE_FILES)
    get_property(targets GLOBAL PROPERTY GLIMMERFALL_ARCHIVE_TARGETS)
    list(SORT lines)
    list(JOIN lines "\n" manifestText)
    set(manifest "${GLIMMERFALL_GENERATED_DIR}/content/Archive.manifest")
    file(GENERATE OUTPUT "${manifest}" CONTENT "${manifestText}\n")

    set(crcSource "${GLIMMERFALL_GENERATED_DIR}/content/ArchiveCrc32.cpp")
    if(GLIMMERFALL_PREBUILT_ASSETS)
        set(packed "${GLIMMERFALL_PREBUILT_ASSETS}/Assets.1.dat.1")
        add_custom_command(
            OUTPUT "${GLIMMERFALL_ARCHIVE}" "${crcSource}"
            COMMAND PackArchive --take "${packed}" "${GLIMMERFALL_ARCHIVE}" "${crcSource}"
            DEPENDS PackArchive "${packed}"
            COMMENT "Taking the asset archive ${packed}"
            VERBATIM)
    else()
        add_custom_command(
            OUTPUT "${GLIMMERFALL_ARCHIVE}" "${crcSource}"
            COMMAND PackArchive "${manifest}" "${GLIMMERFALL_ARCHIVE}" "${crcSource}"
            DEPENDS PackArchive "${manifest}" ${files} ${targets}
            COMMENT "Packing the asset archive"
            VERBATIM)
    endif()
    add_library(GameArchiveCrc32 STATIC "${crcSource}")
    target_include_directories(GameArchiveCrc32 PUBLIC "${PROJECT_SOURCE_DIR}")
    add_custom_target(Content ALL DEPENDS "${GLIMMERFALL_ARCHIVE}")
endfunction()

cmake_language(DEFER DIRECTORY "${PROJECT_SOURCE_DIR}" CALL glimmerfall_pack_archive)
