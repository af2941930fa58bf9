/*
 * Keeps the one FreeType library in a function-local static, created on the first call and
 * released at static destruction, and sets a face's size in FreeType's 26.6 units.
 */
#include "engine/assets/detail/FreeType.h"

#include "engine/core/Log.h"

namespace vn::detail {

namespace {

class Library {
public:
    Library() {
        if (const FT_Error error = FT_Init_FreeType(&library); error != 0) {
            // Null marks the failure, both for callers and for the destructor, which then skips
            // FT_Done_FreeType.
            library = nullptr;
            log<LogLevel::Error>("Font", "FreeType could not be initialised (error {}).", error);
        }
    }
    ~Library() {
        if (library != nullptr) {
            FT_Done_FreeType(library);
        }
    }
    Library(const Library&) = delete;
    Library& operator=(const Library&) = delete;

    FT_Library library = nullptr;
};

} // namespace

FT_Library freeTypeLibrary() {
    static const Library instance;
    return instance.library;
}

bool setCharacterSize(FT_Face face, unsigned size) {
    constexpr FT_UInt dotsPerInch = 96;
    // Size 12 becomes 768 in 26.6 units; width 0 makes FreeType use the height.
    return FT_Set_Char_Size(face, 0, static_cast<FT_F26Dot6>(size) * 64, dotsPerInch,
                            dotsPerInch) == 0;
}

} // namespace vn::detail
