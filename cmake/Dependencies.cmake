# On Debian every dependency comes from a package, which scripts/install-deps installs; the
# README names what a Mac needs.
find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)
find_package(fmt REQUIRED)
find_package(RapidJSON REQUIRED)
find_package(utf8cpp REQUIRED)
find_package(glm REQUIRED)
find_package(SDL2 REQUIRED)
find_package(ZLIB REQUIRED)

pkg_check_modules(GLFW3 REQUIRED IMPORTED_TARGET glfw3)
pkg_check_modules(EPOXY REQUIRED IMPORTED_TARGET epoxy)
pkg_check_modules(FREETYPE2 REQUIRED IMPORTED_TARGET freetype2)
# stb: headers only, included as <stb/stb_image.h> (the engine, the tools and the tests define
# what they use of it). Debian's package has a pkg-config module; where there is none, the
# headers are looked for by name, in STB_INCLUDE_DIR when it is given, and the same target
# carries their folder, so that the targets that use stb need not know where it came from.
pkg_check_modules(STB QUIET IMPORTED_TARGET stb)
if(NOT TARGET PkgConfig::STB)
    find_path(STB_INCLUDE_DIR NAMES stb/stb_image.h stb/stb_image_write.h
              DOC "Folder that holds stb's headers in a folder stb (stb/stb_image.h)")
    if(NOT EXISTS "${STB_INCLUDE_DIR}/stb/stb_image.h")
        message(FATAL_ERROR "stb was found neither by pkg-config nor by its header "
                            "stb/stb_image.h (STB_INCLUDE_DIR: ${STB_INCLUDE_DIR}): set "
                            "STB_INCLUDE_DIR to the folder that holds stb's headers in a "
                            "folder stb")
    endif()
    add_library(PkgConfig::STB INTERFACE IMPORTED)
    set_target_properties(PkgConfig::STB PROPERTIES
        INTERFACE_INCLUDE_DIRECTORIES "${STB_INCLUDE_DIR}")
endif()
# libzip's CMake package names its command-line tools, which Debian ships apart.
pkg_check_modules(LIBZIP REQUIRED IMPORTED_TARGET libzip)

# RapidJSON's package file only sets variables.
if(NOT TARGET RapidJSON::RapidJSON)
    add_library(RapidJSON::RapidJSON INTERFACE IMPORTED)
    set_target_properties(RapidJSON::RapidJSON PROPERTIES
        INTERFACE_INCLUDE_DIRECTORIES "${RAPIDJSON_INCLUDE_DIRS}")
endif()
