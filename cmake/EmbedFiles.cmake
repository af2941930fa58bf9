# vn_embed_files(TARGET target NAMESPACE ns OUTPUT name FILES file...)
#
# Turns each file into a byte array in a generated source, so that programs carry
# their data (shader blobs, fonts for tests) inside them. For every file
# "Some.name.ext" the header declares
#     extern const unsigned char Some_name_ext[]; extern const std::size_t Some_name_ext_size;
# inside namespace `ns`, and adds the header's folder to the target's include path.
function(vn_embed_files)
    cmake_parse_arguments(ARG "" "TARGET;NAMESPACE;OUTPUT" "FILES" ${ARGN})
    set(outDir "${GLIMMERFALL_GENERATED_DIR}/embedded")
    set(header "${outDir}/${ARG_OUTPUT}.h")
    set(source "${outDir}/${ARG_OUTPUT}.cpp")
    add_custom_command(
        OUTPUT "${header}" "${source}"
        COMMAND ${CMAKE_COMMAND} -DNAMESPACE=${ARG_NAMESPACE} -DHEADER=${header}
                -DSOURCE=${source} "-DFILES=${ARG_FILES}"
                -P "${PROJECT_SOURCE_DIR}/cmake/EmbedFilesScript.cmake"
        DEPENDS ${ARG_FILES} "${PROJECT_SOURCE_DIR}/cmake/EmbedFilesScript.cmake"
        COMMENT "Embedding ${ARG_OUTPUT}"
        VERBATIM)
    target_sources(${ARG_TARGET} PRIVATE "${source}" "${header}")
    target_include_directories(${ARG_TARGET} PRIVATE "${outDir}")
endfunction()
