# vn_add_shaders(TARGET target NAMESPACE ns OUTPUT name SHADERS file...)
#
# Turns GLSL 330 core sources into the GPU layer's shader blobs (platform/gpu/ShaderBlob.h)
# and embeds them in target with vn_embed_files: the stage comes from the extension (".vert"
# vertex, ".frag" fragment), and "Sprite.frag" becomes
#     extern const unsigned char Sprite_frag[]; extern const std::size_t Sprite_frag_size;
# in namespace ns, declared in the generated header "name.h". Hand the bytes to
# platform::gpu::createShader(platform::gpu::copy(Sprite_frag, Sprite_frag_size)).
function(vn_add_shaders)
    cmake_parse_arguments(ARG "" "TARGET;NAMESPACE;OUTPUT" "SHADERS" ${ARGN})
    set(blobDir "${GLIMMERFALL_GENERATED_DIR}/shaders/${ARG_OUTPUT}")
    set(script "${PROJECT_SOURCE_DIR}/cmake/ShaderBlobScript.cmake")
    set(blobs "")
    foreach(source IN LISTS ARG_SHADERS)
        get_filename_component(path "${source}" ABSOLUTE)
        get_filename_component(name "${source}" NAME)
        get_filename_component(extension "${source}" LAST_EXT)
        if(extension STREQUAL ".vert")
            set(stage V)
        elseif(extension STREQUAL ".frag")
            set(stage F)
        else()
            message(FATAL_ERROR "vn_add_shaders: ${source} is neither .vert nor .frag")
        endif()
        set(blob "${blobDir}/${name}")
        add_custom_command(
            OUTPUT "${blob}"
            COMMAND ${CMAKE_COMMAND} -DSTAGE=${stage} -DINPUT=${path} -DOUTPUT=${blob}
                    -P "${script}"
            DEPENDS "${path}" "${script}"
            COMMENT "Shader blob ${name}"
            VERBATIM)
        list(APPEND blobs "${blob}")
    endforeach()
    vn_embed_files(TARGET ${ARG_TARGET} NAMESPACE ${ARG_NAMESPACE} OUTPUT ${ARG_OUTPUT}
                   FILES ${blobs})
endfunction()
