/*
 * Checks vn::hash against known FNV-1a 32-bit values, at compile time through the static_assert
 * and at run time. It also checks that the bytes of UTF-8 text are hashed as unsigned and that
 * case is kept.
 */
#include "engine/core/Hash.h"

#include <gtest/gtest.h>

namespace {

static_assert(vn::hash("") == 0x811C9DC5u, "the offset basis");

TEST(HashTest, KnownValuesOfFnv1a32) {
    struct Case {
        const char* name;
        std::uint32_t hash;
    };
    const Case cases[] = {
        {"", 0x811C9DC5u},
        {"a", 0xE40C292Cu},
        {"foobar", 0xBF9CF968u},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(vn::hash(c.name), c.hash) << c.name;
    }
}

TEST(HashTest, HashesTheBytesOfUtf8) {
    // Bytes above 0x7F count as unsigned: "é" is C3 A9.
    std::uint32_t expected = 0x811C9DC5u;
    for (const std::uint8_t byte : {0xC3, 0xA9}) {
        // Each byte is XORed in and then multiplied by the FNV prime, wrapping modulo 2^32.
        expected = (expected ^ byte) * 16777619u;
    }
    EXPECT_EQ(vn::hash("\xC3\xA9"), expected);
    EXPECT_NE(vn::hash("Select"), vn::hash("select"));
}

} // namespace
