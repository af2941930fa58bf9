# Turns config/keys.txt into the generated key headers:
#     ${GLIMMERFALL_GENERATED_DIR}/keys/GameKeys.h   gameScrambleKey
#     ${GLIMMERFALL_GENERATED_DIR}/keys/FontKey.h    vn::detail::fontKey
#     ${GLIMMERFALL_GENERATED_DIR}/keys/BankKey.h    bankKey
# Keys become byte arrays, so no character of a key needs escaping in C++. Editing the
# file re-runs the configuration; a header is rewritten only when its text changes.
set(GLIMMERFALL_KEYS_FILE "${PROJECT_SOURCE_DIR}/config/keys.txt")
set_property(DIRECTORY "${PROJECT_SOURCE_DIR}" APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
             "${GLIMMERFALL_KEYS_FILE}")
file(READ "${GLIMMERFALL_KEYS_FILE}" glimmerfallKeysText)
string(REPLACE "\r" "" glimmerfallKeysText "${glimmerfallKeysText}")

# vn_read_key(name out): the value of the one line "name = value". The value is kept
# as one string, whatever characters it holds.
function(vn_read_key name out)
    string(REGEX MATCH "(^|\n)${name} = [^\n]*" line "${glimmerfallKeysText}")
    if(line STREQUAL "")
        message(FATAL_ERROR "${GLIMMERFALL_KEYS_FILE}: no line \"${name} = ...\"")
    endif()
    string(FIND "${glimmerfallKeysText}" "${line}" start)
    string(LENGTH "${line}" lineLength)
    math(EXPR end "${start} + ${lineLength}")
    string(SUBSTRING "${glimmerfallKeysText}" ${end} -1 rest)
    if(rest MATCHES "\n${name} = ")
        message(FATAL_ERROR "${GLIMMERFALL_KEYS_FILE}: more than one line \"${name} = ...\"")
    endif()
    string(REGEX REPLACE "^\n?${name} = " "" value "${line}")
    set(${out} "${value}" PARENT_SCOPE)
endfunction()

# vn_key_bytes(name out [size]): the key `name` of size characters (64 unless given)
# as "0x.., 0x.., ...".
function(vn_key_bytes name out)
    set(size 64)
    if(ARGC GREATER 2)
        set(size ${ARGV2})
    endif()
    vn_read_key(${name} value)
    string(LENGTH "${value}" length)
    if(NOT length EQUAL size OR NOT value MATCHES "^[ -~]+$")
        message(FATAL_ERROR "${GLIMMERFALL_KEYS_FILE}: ${name} must be ${size} printable ASCII characters (found ${length})")
    endif()
    string(HEX "${value}" hex)
    string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1, " bytes "${hex}")
    string(REGEX REPLACE ", $" "" bytes "${bytes}")
    set(${out} "${bytes}" PARENT_SCOPE)
endfunction()

vn_key_bytes(scramble-key glimmerfallScrambleKeyBytes)
vn_key_bytes(font-key glimmerfallFontKeyBytes)
vn_key_bytes(bank-key glimmerfallBankKeyBytes 32)
# The archive's CRC-32 is no key to keep: the build computes it from the archive it packs.
vn_read_key(archive-crc32 glimmerfallArchiveCrc32)
if(NOT glimmerfallArchiveCrc32 STREQUAL "build")
    message(FATAL_ERROR "${GLIMMERFALL_KEYS_FILE}: archive-crc32 must be \"build\": the build computes the archive's checksum")
endif()

file(CONFIGURE OUTPUT "${GLIMMERFALL_GENERATED_DIR}/keys/GameKeys.h" @ONLY CONTENT [[
#pragma once
// Generated from config/keys.txt by cmake/Keys.cmake: edit that file, not this one.

#include <array>

// The repeating XOR key of the asset archive and the progress files.
inline constexpr std::array<unsigned char, 64> gameScrambleKey = {@glimmerfallScrambleKeyBytes@};
]])

file(CONFIGURE OUTPUT "${GLIMMERFALL_GENERATED_DIR}/keys/FontKey.h" @ONLY CONTENT [[
#pragma once
// Generated from config/keys.txt by cmake/Keys.cmake: edit that file, not this one.

#include <array>

namespace vn::detail {

// The repeating XOR key of the scrambled fonts in the asset archive.
inline constexpr std::array<unsigned char, 64> fontKey = {@glimmerfallFontKeyBytes@};

} // namespace vn::detail
]])

file(CONFIGURE OUTPUT "${GLIMMERFALL_GENERATED_DIR}/keys/BankKey.h" @ONLY CONTENT [[
#pragma once
// Generated from config/keys.txt by cmake/Keys.cmake: edit that file, not this one.

#include <array>

// The repeating XOR key of the sound banks, handed to the sound layer at start.
inline constexpr std::array<unsigned char, 32> bankKey = {@glimmerfallBankKeyBytes@};
]])
