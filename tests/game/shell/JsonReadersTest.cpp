/*
 * Checks the readers that take one named member from a rapidjson document. Each reader returns
 * true only when it took the value, and otherwise leaves the destination as it was. describeMember
 * names a member's JSON kind and gives an empty string when there is nothing to describe.
 */
#include "game/shell/JsonReaders.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

// A parse error is reported with the text, but the document is still returned so the test goes on.
rapidjson::Document parse(const char* text) {
    rapidjson::Document document;
    document.Parse(text);
    EXPECT_FALSE(document.HasParseError()) << text;
    return document;
}

// The minimum is written as -2147483647 - 1 because the literal 2147483648 on its own does not fit
// an int. "c" exceeds the maximum by one and is refused, and "d" is refused though 2.0 is whole.
TEST(JsonReadersTest, IntegersMustFitASignedInt) {
    const rapidjson::Document document =
        parse("{ \"a\" : -2147483648, \"b\" : 2147483647, \"c\" : 2147483648, \"d\" : 2.0,"
              "  \"e\" : \"1\", \"f\" : true }");
    const struct {
        const char* name;
        bool taken;
        int value;
    } cases[] = {{"a", true, -2147483647 - 1},
                 {"b", true, 2147483647},
                 {"c", false, 7},
                 {"d", false, 7},
                 {"e", false, 7},
                 {"f", false, 7},
                 {"missing", false, 7}};
    for (const auto& [name, taken, value] : cases) {
        // Reset for each case, so any refused read shows as 7.
        int destination = 7;
        EXPECT_EQ(readInt(document, name, destination), taken) << name;
        EXPECT_EQ(destination, value) << name;
    }
}

// Any JSON number is taken, and values beyond float range become infinity of the same sign while
// the read still reports true.
TEST(JsonReadersTest, FloatsTakeAnyNumber) {
    const rapidjson::Document document =
        parse("{ \"a\" : 0.5, \"b\" : 3, \"c\" : 1e300, \"d\" : -1e300, \"e\" : \"0.5\" }");
    float value = 7.0f;
    EXPECT_TRUE(readFloat(document, "a", value));
    EXPECT_EQ(value, 0.5f);
    EXPECT_TRUE(readFloat(document, "b", value));
    EXPECT_EQ(value, 3.0f);
    EXPECT_TRUE(readFloat(document, "c", value));
    EXPECT_TRUE(std::isinf(value) && value > 0);
    EXPECT_TRUE(readFloat(document, "d", value));
    EXPECT_TRUE(std::isinf(value) && value < 0);
    // Reset first, so the refused string read shows as an unchanged 7.
    value = 7.0f;
    EXPECT_FALSE(readFloat(document, "e", value));
    EXPECT_EQ(value, 7.0f);
}

TEST(JsonReadersTest, BooleansAndLanguage) {
    const rapidjson::Document document =
        parse("{ \"yes\" : true, \"one\" : 1, \"language\" : \"czech\" }");
    bool flag = false;
    EXPECT_TRUE(readBool(document, "yes", flag));
    EXPECT_TRUE(flag);
    flag = false;
    // The integer 1 is not taken as a boolean.
    EXPECT_FALSE(readBool(document, "one", flag));
    EXPECT_FALSE(flag);
    std::string language = "kept";
    EXPECT_TRUE(readLanguage(document, language));
    EXPECT_EQ(language, "czech");

    language = "kept";
    // A language that is not a string is refused and the old value is kept.
    EXPECT_FALSE(readLanguage(parse("{ \"language\" : 1 }"), language));
    EXPECT_EQ(language, "kept");
}

// A document whose root is not an object (an array, a number) has no members.
TEST(JsonReadersTest, NonObjectRootsHaveNoMembers) {
    // A null or scalar root behaves like an array root: nothing is read.
    for (const char* text : {"[ 1 ]", "5", "\"language\"", "null"}) {
        const rapidjson::Document document = parse(text);
        int number = 7;
        float real = 7.0f;
        bool flag = false;
        std::string language = "kept";
        EXPECT_FALSE(readInt(document, "x", number)) << text;
        EXPECT_FALSE(readFloat(document, "x", real)) << text;
        EXPECT_FALSE(readBool(document, "x", flag)) << text;
        EXPECT_FALSE(readLanguage(document, language)) << text;
        EXPECT_EQ(number, 7);
        EXPECT_EQ(language, "kept");
    }
}

} // namespace

namespace {

// 4294967296 is 2^32, one past what 32 bits can hold unsigned, so it gets its own description. A
// missing name gives an empty string.
TEST(JsonReadersTest, MembersAreDescribedByTheirKind) {
    const rapidjson::Document document =
        parse("{ \"a\" : null, \"b\" : false, \"c\" : -3, \"d\" : 4294967296, \"e\" : 2.0,"
              "  \"f\" : \"0.35\", \"g\" : [], \"h\" : {} }");
    const struct {
        const char* name;
        const char* description;
    } cases[] = {{"a", "null"},
                 {"b", "true or false"},
                 {"c", "an integer"},
                 {"d", "an integer beyond 32 bits"},
                 {"e", "a floating number"},
                 {"f", "a string"},
                 {"g", "an array"},
                 {"h", "an object"},
                 {"missing", ""}};
    for (const auto& [name, description] : cases) {
        EXPECT_EQ(describeMember(document, name), description) << name;
    }
    // A non-object root also describes any name as empty.
    EXPECT_EQ(describeMember(parse("[ 1 ]"), "a"), "");
}

} // namespace
