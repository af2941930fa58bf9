// Numbers of the level files: what is taken and what is refused, read the same whatever
// locale the program runs in.
#include "game/rules/Decimal.h"

#include <gtest/gtest.h>

#include <locale>
#include <optional>
#include <string>

namespace {

struct Case {
    const char* text;
    std::optional<float> value;
};

const Case cases[] = {
    {"0", 0.0f},
    {"320", 320.0f},
    {"-12.5", -12.5f},
    {"0.1", 0.1f},
    {"5.", 5.0f},
    {".5", 0.5f},
    {"1e2", 100.0f},
    {"2.5E-1", 0.25f},
    {"123.456", 123.456f},
    {"", std::nullopt},
    {"-", std::nullopt},
    {".", std::nullopt},
    {"+1", std::nullopt},
    {" 1", std::nullopt},
    {"1 ", std::nullopt},
    {"1,5", std::nullopt},
    {"1.2.3", std::nullopt},
    {"1e", std::nullopt},
    {"1e+", std::nullopt},
    {"0x10", std::nullopt},
    {"inf", std::nullopt},
    {"nan", std::nullopt},
    {"1e99", std::nullopt},
};

void expectCases() {
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("\"") + c.text + "\"");
        EXPECT_EQ(parseDecimal(c.text), c.value);
    }
}

TEST(DecimalTest, TakesDecimalsAndRefusesAnythingElse) {
    expectCases();
}

// A locale whose decimal point is a comma, as German or French is, made the program's own.
struct CommaPoint : std::numpunct<char> {
    char do_decimal_point() const override { return ','; }
    char do_thousands_sep() const override { return '.'; }
    std::string do_grouping() const override { return "\3"; }
};

TEST(DecimalTest, TheProgramsLocaleChangesNothing) {
    const std::locale previous =
        std::locale::global(std::locale(std::locale::classic(), new CommaPoint));
    expectCases();
    std::locale::global(previous);
}

} // namespace
