# On Debian every dependency comes from a package, which scripts/install-deps installs; the
# README names what a Mac needs.
find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)
find_package(fmt REQUIRED)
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

# RapidJSON: headers only, from its package, or from RAPIDJSON_INCLUDE_DIR when that is given
# (the folder that holds rapidjson/document.h). Its last release, 1.1.0, which Debian and
# Homebrew ship, assigns to a const member in document.h; clang 19 and later (Xcode 16.3 and
# later) and GCC 15 refuse that, and RapidJSON's current sources have it mended. The headers
# are compiled once with the compiler in use, so that such a pair stops here with the fix
# named rather than in the middle of the build.
set(RAPIDJSON_INCLUDE_DIR "" CACHE PATH
    "Folder that holds RapidJSON's headers in a folder rapidjson, in place of its package's")
if(RAPIDJSON_INCLUDE_DIR)
    if(NOT EXISTS "${RAPIDJSON_INCLUDE_DIR}/rapidjson/document.h")
        message(FATAL_ERROR "RAPIDJSON_INCLUDE_DIR (${RAPIDJSON_INCLUDE_DIR}) holds no "
                            "rapidjson/document.h")
    endif()
    set(rapidjsonIncludes "${RAPIDJSON_INCLUDE_DIR}")
else()
    find_package(RapidJSON REQUIRED)
    set(rapidjsonIncludes "${RAPIDJSON_INCLUDE_DIRS}")
    # A package file of its current sources may give a target in place of the variable.
    if(NOT rapidjsonIncludes AND TARGET RapidJSON::RapidJSON)
        get_target_property(rapidjsonIncludes RapidJSON::RapidJSON INTERFACE_INCLUDE_DIRECTORIES)
    endif()
endif()
try_compile(rapidjsonCompiles
    SOURCE_FROM_CONTENT RapidJSONCheck.cpp
    "#include <rapidjson/document.h>\nint main() { rapidjson::Document d; d.Parse(\"{}\"); return d.IsObject() ? 0 : 1; }\n"
    CMAKE_FLAGS "-DINCLUDE_DIRECTORIES=${rapidjsonIncludes}"
    CXX_STANDARD ${CMAKE_CXX_STANDARD}
    CXX_STANDARD_REQUIRED ON
    CXX_EXTENSIONS OFF
    NO_CACHE
    OUTPUT_VARIABLE rapidjsonOutput)
if(NOT rapidjsonCompiles)
    string(REGEX MATCH "[^\n]*error[^\n]*" rapidjsonError "${rapidjsonOutput}")
    message(FATAL_ERROR
        "RapidJSON's headers in ${rapidjsonIncludes} do not compile with "
        "${CMAKE_CXX_COMPILER_ID} ${CMAKE_CXX_COMPILER_VERSION}:\n  ${rapidjsonError}\n"
        "RapidJSON 1.1.0, its last release (Debian's package, and Homebrew's before its "
        "formula took the mend), assigns to a const member, which clang 19 and later (Xcode "
        "16.3 and later) and GCC 15 refuse; its current sources have that mended. Give the "
        "build a RapidJSON that has the mend: on a Mac, Homebrew's current one (brew upgrade "
        "rapidjson) or one built from its current sources (brew install --HEAD rapidjson); "
        "anywhere, a copy of its repository, its include folder as RAPIDJSON_INCLUDE_DIR (in "
        "~/src/rapidjson: -DRAPIDJSON_INCLUDE_DIR=$HOME/src/rapidjson/include).")
endif()
if(NOT TARGET RapidJSON::RapidJSON)
    add_library(RapidJSON::RapidJSON INTERFACE IMPORTED)
endif()
set_target_properties(RapidJSON::RapidJSON PROPERTIES
    INTERFACE_INCLUDE_DIRECTORIES "${rapidjsonIncludes}")
