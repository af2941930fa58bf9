#include "engine/assets/Crypt.h"

#include "keys/FontKey.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(CryptTest, XorsEachByteWithTheKeyByteAtItsPlaceModulo64) {
    std::string buffer(150, '\0');
    for (std::size_t i = 0; i < buffer.size(); ++i) {
        buffer[i] = static_cast<char>(i * 7);
    }
    const std::string original = buffer;
    vn::crypt(buffer.data(), static_cast<unsigned>(buffer.size()));
    for (std::size_t i = 0; i < buffer.size(); ++i) {
        ASSERT_EQ(static_cast<unsigned char>(buffer[i]),
                  static_cast<unsigned char>(original[i]) ^ vn::detail::fontKey[i % 64])
            << i;
    }
    vn::crypt(buffer.data(), static_cast<unsigned>(buffer.size()));
    EXPECT_EQ(buffer, original);
}

TEST(CryptTest, TouchesOnlyTheGivenSize) {
    std::string buffer = "abcdef";
    vn::crypt(buffer.data(), 3);
    EXPECT_EQ(buffer.substr(3), "def");
    EXPECT_NE(buffer.substr(0, 3), "abc");
    vn::crypt(buffer.data(), 0);
    vn::crypt(nullptr, 0);
}

} // namespace
