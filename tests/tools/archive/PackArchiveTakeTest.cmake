# pack-archive --take, on the archive this build packed: the copy is the same file, and the
# checksum source it writes holds the same CRC-32 as the one packing wrote. Files that are
# not an archive packed with this tree's key (a plain ZIP archive, a text) are refused with
# a message that names them, and nothing is written.
#
#   cmake -DPACK_ARCHIVE=<pack-archive> -DARCHIVE=<packed archive>
#         -DCRC_SOURCE=<its checksum source> -DWORK_DIR=<scratch folder>
#         -P PackArchiveTakeTest.cmake

cmake_minimum_required(VERSION 3.25)

foreach(required PACK_ARCHIVE ARCHIVE CRC_SOURCE WORK_DIR)
    if(NOT ${required})
        message(FATAL_ERROR "PackArchiveTakeTest.cmake needs -D${required}=...")
    endif()
endforeach()
file(REMOVE_RECURSE "${WORK_DIR}")
file(MAKE_DIRECTORY "${WORK_DIR}")

# The value of archiveCrc32 in a checksum source.
function(read_crc source out)
    file(READ "${source}" text)
    if(NOT text MATCHES "archiveCrc32 = (0x[0-9A-F]+)u;")
        message(FATAL_ERROR "${source} defines no archiveCrc32:\n${text}")
    endif()
    set(${out} "${CMAKE_MATCH_1}" PARENT_SCOPE)
endfunction()

function(take packed outcome errors)
    execute_process(COMMAND "${PACK_ARCHIVE}" --take "${packed}" "${WORK_DIR}/Assets.1.dat.1"
                            "${WORK_DIR}/ArchiveCrc32.cpp"
                    RESULT_VARIABLE result ERROR_VARIABLE error)
    set(${outcome} "${result}" PARENT_SCOPE)
    set(${errors} "${error}" PARENT_SCOPE)
endfunction()

set(problems "")

take("${ARCHIVE}" result error)
if(NOT result EQUAL 0)
    list(APPEND problems "the packed archive ${ARCHIVE} is not taken (${result}): ${error}")
else()
    file(SHA256 "${ARCHIVE}" packedHash)
    file(SHA256 "${WORK_DIR}/Assets.1.dat.1" takenHash)
    if(NOT takenHash STREQUAL packedHash)
        list(APPEND problems "the taken archive differs from ${ARCHIVE}")
    endif()
    read_crc("${CRC_SOURCE}" packedCrc)
    read_crc("${WORK_DIR}/ArchiveCrc32.cpp" takenCrc)
    if(NOT takenCrc STREQUAL packedCrc)
        list(APPEND problems "taken CRC-32 ${takenCrc}, packed ${packedCrc}")
    endif()
endif()

# A plain ZIP archive starts as a scrambled one unscrambles; a text starts as neither.
file(WRITE "${WORK_DIR}/entry.txt" "An entry.\n")
execute_process(COMMAND "${CMAKE_COMMAND}" -E tar cf plain.zip --format=zip entry.txt
                WORKING_DIRECTORY "${WORK_DIR}")
foreach(refused "${WORK_DIR}/plain.zip" "${WORK_DIR}/entry.txt")
    file(REMOVE "${WORK_DIR}/Assets.1.dat.1" "${WORK_DIR}/ArchiveCrc32.cpp")
    take("${refused}" result error)
    if(result EQUAL 0)
        list(APPEND problems "${refused} is taken as an archive")
    elseif(NOT error MATCHES "pack-archive: ${refused} is not an asset archive packed with ")
        list(APPEND problems "${refused} is refused without naming it: ${error}")
    endif()
    if(EXISTS "${WORK_DIR}/Assets.1.dat.1" OR EXISTS "${WORK_DIR}/ArchiveCrc32.cpp")
        list(APPEND problems "refusing ${refused} still wrote files")
    endif()
endforeach()

if(problems)
    list(JOIN problems "\n  " text)
    message(FATAL_ERROR "pack-archive --take:\n  ${text}")
endif()
message(STATUS "pack-archive --take copies the packed archive with its CRC-32 ${takenCrc} and "
               "refuses what is no archive of this tree")
