#include "platform/studio/detail/Mixer.h"

#include "tests/platform/studio/StudioFixture.h"

#include <cmath>
#include <numeric>

using namespace platform::studio;
using vn::test::TestEvent;
using vn::test::TestSample;

namespace {

constexpr int rate = 48000;

struct Stereo {
    std::vector<float> left;
    std::vector<float> right;
};

// Mixing with the offline output: what a device would receive.
struct MixerTest : StudioFixture {
    Stereo mix(int frames) {
        std::vector<float> out(static_cast<std::size_t>(frames) * 2);
        EXPECT_EQ(core->mix(out.data(), frames), Result::Ok);
        Stereo result;
        for (int i = 0; i < frames; ++i) {
            result.left.push_back(out[2 * static_cast<std::size_t>(i)]);
            result.right.push_back(out[2 * static_cast<std::size_t>(i) + 1]);
        }
        return result;
    }

    static float peak(const std::vector<float>& samples, std::size_t from = 0,
                      std::size_t to = SIZE_MAX) {
        float result = 0.0f;
        for (std::size_t i = from; i < std::min(to, samples.size()); ++i) {
            result = std::max(result, std::abs(samples[i]));
        }
        return result;
    }

    // The index after the last sample above a whisper.
    static std::size_t soundingEnd(const std::vector<float>& samples) {
        std::size_t end = 0;
        for (std::size_t i = 0; i < samples.size(); ++i) {
            if (std::abs(samples[i]) > 1e-3f) {
                end = i + 1;
            }
        }
        return end;
    }

    // Frequency by upward zero crossings over [from, to).
    static double frequency(const std::vector<float>& samples, std::size_t from, std::size_t to) {
        int crossings = 0;
        for (std::size_t i = from + 1; i < to; ++i) {
            if (samples[i - 1] < 0.0f && samples[i] >= 0.0f) {
                ++crossings;
            }
        }
        return crossings * static_cast<double>(rate) / static_cast<double>(to - from);
    }
};

const std::string globals = R"([{"name": "Level", "minimum": 0, "maximum": 1, "initial": 1},
                                {"name": "Open", "minimum": 0, "maximum": 1, "initial": 1}])";

std::vector<TestEvent> events() {
    TestEvent tone{"event:/Tone", 500};
    TestEvent spatial{"event:/Spatial", 500, false, true};
    TestEvent shaped{"event:/Shaped", 500};
    shaped.modulations = R"([{"parameter": "Level", "target": "gain", "points": [[0, 0], [1, 1]]},
                             {"parameter": "Open", "target": "filter", "points": [[0, 200], [1, 24000]]}])";
    TestEvent high{"event:/High", 500};
    high.layers = R"([{"sample": 1, "gain": 1, "start": 0, "modulations": [
                       {"parameter": "Open", "target": "filter", "points": [[0, 200], [1, 24000]]}]}])";
    TestEvent music{"event:/Music", 1000, true};
    music.layers = R"([{"sample": 2, "gain": 1, "start": 0, "modulations": []}])";
    return {tone, spatial, shaped, high, music};
}

std::vector<TestSample> samples() {
    // A music sample whose first half is 300 Hz and second half 600 Hz.
    std::vector<float> music = vn::test::tone(300.0f, 0.5f, 0.4f, 2);
    const std::vector<float> second = vn::test::tone(600.0f, 0.5f, 0.4f, 2);
    music.insert(music.end(), second.begin(), second.end());
    return {{"Tone.ogg", vn::test::tone(1000.0f, 0.25f, 0.5f)},
            {"High.ogg", vn::test::tone(6000.0f, 0.25f, 0.5f)},
            {"Music.ogg", music, 2, true}};
}

struct OfflineMixerTest : MixerTest {
    void SetUp() override {
        open(Output::Offline, vn::test::manifestText(events(), samples(), globals), samples());
    }
};

} // namespace

TEST_F(OfflineMixerTest, AKnownEventHasItsLengthPeakAndCentre) {
    EventInstance* tone = instanceOf("event:/Tone");
    tone->start();
    const Stereo out = mix(rate / 2);
    // 0.25 s of sample in a 0.5 s event; mono at the centre is -3 dB on each side.
    EXPECT_NEAR(static_cast<double>(soundingEnd(out.left)), rate / 4, 48);
    EXPECT_NEAR(peak(out.left), 0.5f * 0.7071f, 0.03f);
    EXPECT_NEAR(peak(out.left), peak(out.right), 1e-6f);
    EXPECT_NEAR(frequency(out.left, 0, rate / 4), 1000.0, 10.0);
    PlaybackState state = PlaybackState::Playing;
    mix(rate / 100);
    tone->getPlaybackState(&state);
    EXPECT_EQ(state, PlaybackState::Stopped);
}

TEST_F(OfflineMixerTest, SpatialEventsPanWithConstantPower) {
    EventInstance* spatial = instanceOf("event:/Spatial");
    struct Case {
        float x;
        float left;
        float right;
    };
    const Case cases[] = {{-1.0f, 0.5f, 0.0f},
                          {1.0f, 0.0f, 0.5f},
                          {0.0f, 0.3536f, 0.3536f},
                          {-5.0f, 0.5f, 0.0f},
                          {0.5f, 0.1913f, 0.4619f}};
    for (const Case& c : cases) {
        Attributes3D attributes;
        attributes.position.x = c.x;
        spatial->set3DAttributes(&attributes);
        spatial->start();
        const Stereo out = mix(rate / 8);
        EXPECT_NEAR(peak(out.left), c.left, 0.03f) << c.x;
        EXPECT_NEAR(peak(out.right), c.right, 0.03f) << c.x;
        spatial->stop(StopMode::Immediate);
    }
}

TEST_F(OfflineMixerTest, APitchedCopyHasTheExpectedFrequencyAndLength) {
    EventInstance* tone = instanceOf("event:/Tone");
    tone->setPitch(1.5f);
    tone->start();
    const Stereo out = mix(rate / 2);
    EXPECT_NEAR(frequency(out.left, 0, rate / 8), 1500.0, 16.0);
    EXPECT_NEAR(static_cast<double>(soundingEnd(out.left)), rate / 4 / 1.5, 48);
    EXPECT_NEAR(peak(out.left), 0.5f * 0.7071f, 0.03f);
}

TEST_F(OfflineMixerTest, ParametersShapeGainAndFilter) {
    EventInstance* shaped = instanceOf("event:/Shaped");
    shaped->start();
    const float full = peak(mix(rate / 8).left);
    studio->setParameterByName("Level", 0.5f);
    const Stereo half = mix(rate / 8);
    EXPECT_NEAR(peak(half.left, rate / 16), full / 2, 0.02f);

    EventInstance* high = instanceOf("event:/High");
    high->start();
    const float open = peak(mix(rate / 16).left);
    studio->setParameterByName("Open", 0.0f); // 6 kHz through a 200 Hz low-pass
    shaped->stop(StopMode::Immediate);
    const Stereo closed = mix(rate / 16);
    EXPECT_LT(peak(closed.left, rate / 64), open * 0.01f);
}

TEST_F(OfflineMixerTest, StreamsLoopSeamlesslyAndSeek) {
    EventInstance* music = instanceOf("event:/Music");
    music->setTimelinePosition(250);
    music->start();
    const Stereo first = mix(rate);
    EXPECT_NEAR(frequency(first.left, 0, rate / 4), 300.0, 8.0);
    EXPECT_NEAR(frequency(first.left, rate / 4, rate * 3 / 4), 600.0, 8.0);
    // Round the loop's end back to 300 Hz, without a gap at the seam.
    EXPECT_NEAR(frequency(first.left, rate * 3 / 4, rate), 300.0, 12.0);
    EXPECT_GT(peak(first.left, rate * 3 / 4 - 200, rate * 3 / 4 + 200), 0.3f);
    int position = 0;
    music->getTimelinePosition(&position);
    EXPECT_EQ(position, 250);
    // Seeking back while playing.
    music->setTimelinePosition(0);
    const Stereo again = mix(rate / 4);
    EXPECT_NEAR(frequency(again.left, 0, rate / 4), 300.0, 8.0);
}

TEST_F(OfflineMixerTest, MutedSoundGoesOnSilentlyAndPausedSoundHolds) {
    EventInstance* tone = instanceOf("event:/Tone");
    ChannelGroup* master = nullptr;
    core->getMasterChannelGroup(&master);
    tone->start();
    master->setMute(true);
    EXPECT_EQ(peak(mix(rate / 10).left), 0.0f);
    int position = 0;
    tone->getTimelinePosition(&position);
    EXPECT_EQ(position, 100);
    master->setMute(false);
    master->setPaused(true);
    EXPECT_EQ(peak(mix(rate / 10).left), 0.0f);
    tone->getTimelinePosition(&position);
    EXPECT_EQ(position, 100);
    master->setPaused(false);
    EXPECT_GT(peak(mix(rate / 10).left), 0.3f);
}

struct VoiceLimitTest : MixerTest {};

// Beyond the voice count the quietest layers go silent.
TEST_F(VoiceLimitTest, AtMostTheVoiceCountSounds) {
    const std::vector<TestSample> quiet = {{"Tone.ogg", vn::test::tone(100.0f, 0.25f, 0.01f)}};
    open(Output::Offline, vn::test::manifestText({{"event:/Tone", 500}}, quiet), quiet, 4);
    std::vector<EventInstance*> instances;
    for (int i = 0; i < 6; ++i) {
        instances.push_back(instanceOf("event:/Tone"));
        instances.back()->setVolume(i == 5 ? 0.5f : 1.0f);
        instances.back()->start();
    }
    // Four at full volume; the two others (one quieter) are silenced.
    EXPECT_NEAR(peak(mix(rate / 10).left), 4 * 0.01f * 0.7071f, 0.004f);
}
