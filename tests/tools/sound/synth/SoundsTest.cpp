#include "tools/sound/synth/Sounds.h"

#include "game/shell/audio/AudioNames.h"
#include "tests/support/TestNames.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

namespace {

using tools::sound::Effect;
using tools::sound::rate;

// The loudest sample of either side in frames [from, to), in dB below full scale.
double peakDb(const Effect& effect, std::size_t from, std::size_t to) {
    float peak = 0.0f;
    for (std::size_t i = from; i < to; ++i) {
        peak = std::max({peak, std::abs(effect.audio.left[i]), std::abs(effect.audio.right[i])});
    }
    return 20.0 * std::log10(std::max(peak, 1e-9f));
}

std::size_t milliseconds(double ms) {
    return static_cast<std::size_t>(ms * rate / 1000.0);
}

class EffectEnding : public testing::TestWithParam<std::string_view> {};

// The last 5 ms of every effect stay below -60 dBFS, and the sound gets there by fading:
// over the last 30 ms each 5 ms stretch is no louder than the one before (with 1 dB to
// spare), so nothing is cut while it still rings.
TEST_P(EffectEnding, TheLastMillisecondsFadeToSilence) {
    const Effect effect = tools::sound::makeEffect(std::string(GetParam()));
    const std::size_t frames = effect.audio.size();
    const std::size_t window = milliseconds(5.0);
    ASSERT_GT(frames, 8 * window);
    const double last = peakDb(effect, frames - window, frames);
    EXPECT_LT(last, -60.0) << GetParam() << " ends at " << last << " dBFS";
    double before = peakDb(effect, frames - 6 * window, frames - 5 * window);
    for (std::size_t k = 5; k >= 1; --k) {
        const double now = peakDb(effect, frames - k * window, frames - (k - 1) * window);
        EXPECT_LE(now, std::max(before + 1.0, -60.0))
            << GetParam() << " rises to " << now << " dBFS " << 5 * k << " ms before its end";
        before = now;
    }
    const float lastSample =
        std::max(std::abs(effect.audio.left.back()), std::abs(effect.audio.right.back()));
    EXPECT_LT(lastSample, 1e-4f) << GetParam();
}

// The fade shapes only the tail: the body of each effect is as loud as it was made.
TEST_P(EffectEnding, TheFadeLeavesTheBodyAlone) {
    const Effect effect = tools::sound::makeEffect(std::string(GetParam()));
    const std::size_t frames = effect.audio.size();
    EXPECT_GT(peakDb(effect, 0, frames * 3 / 4), -20.0) << GetParam();
}

INSTANTIATE_TEST_SUITE_P(EverySound, EffectEnding, testing::ValuesIn(soundNames),
                         [](const testing::TestParamInfo<std::string_view>& info) {
                             return vn::test::testNameOf(info.param);
                         });

TEST(EffectNames, AnUnknownNameIsRefused) {
    EXPECT_THROW((void)tools::sound::makeEffect("Button/Nothing"), std::invalid_argument);
}

} // namespace
