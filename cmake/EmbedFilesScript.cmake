# Script half of vn_embed_files: writes HEADER and SOURCE for FILES.
set(decl "")
set(defs "")
foreach(path IN LISTS FILES)
    get_filename_component(name "${path}" NAME)
    string(MAKE_C_IDENTIFIER "${name}" id)
    file(READ "${path}" hex HEX)
    string(LENGTH "${hex}" hexLength)
    math(EXPR size "${hexLength} / 2")
    string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
    string(APPEND decl "extern const unsigned char ${id}[];\nextern const std::size_t ${id}_size;\n")
    # One trailing zero keeps text files usable as C strings; the size excludes it. A const
    # at namespace scope is local to its file unless it is declared extern.
    string(APPEND defs "extern const unsigned char ${id}[] = {${bytes}0x00};\nextern const std::size_t ${id}_size = ${size};\n")
endforeach()
file(WRITE "${HEADER}" "#pragma once\n#include <cstddef>\nnamespace ${NAMESPACE} {\n${decl}}\n")
file(WRITE "${SOURCE}" "#include <cstddef>\nnamespace ${NAMESPACE} {\n${defs}}\n")
