# Script half of vn_add_shaders: writes OUTPUT, the blob of the GLSL source INPUT for STAGE
# (V or F): "GL", the stage letter, the format version byte 1, then the source unchanged.
file(READ "${INPUT}" source)
string(REGEX MATCH "^[ \t\r\n]*#version 330" header "${source}")
if(NOT header)
    message(FATAL_ERROR "${INPUT}: a shader must start with \"#version 330 core\"")
endif()
string(ASCII 1 version)
file(WRITE "${OUTPUT}" "GL${STAGE}${version}${source}")
