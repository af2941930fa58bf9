#include "platform/studio/Studio.h"
#include "tests/platform/studio/StudioFixture.h"

using namespace platform::studio;
using vn::test::TestEvent;
using vn::test::TestSample;

namespace {

const std::string globals = R"([{"name": "Speed", "minimum": 0.5, "maximum": 2, "initial": 1}])";

struct VirtualOutputTest : StudioFixture {
    void SetUp() override {
        const std::vector<TestSample> samples = {{"Tone.ogg", vn::test::tone(440.0f, 0.05f, 0.5f)}};
        std::vector<TestEvent> events = {{"event:/Once", 1000}, {"event:/Loop", 1000, true}};
        TestEvent faster{"event:/Faster", 1000};
        faster.modulations =
            R"([{"parameter": "Speed", "target": "pitch", "points": [[0, 0.5], [2, 2]]}])";
        events.push_back(faster);
        open(Output::Virtual, vn::test::manifestText(events, samples, globals), samples);
        core->setVirtualClock([this] { return now; });
        studio->update(); // starts measuring
    }

    void advance(double seconds) {
        now += seconds;
        studio->update();
    }

    static int timeline(EventInstance* instance) {
        int position = -1;
        instance->getTimelinePosition(&position);
        return position;
    }
    static bool playing(EventInstance* instance) {
        PlaybackState state = PlaybackState::Stopped;
        instance->getPlaybackState(&state);
        return state == PlaybackState::Playing;
    }

    double now = 100.0;
};

} // namespace

TEST_F(VirtualOutputTest, InstancesRunForTheirLengthUnlessTheyLoop) {
    EventInstance* once = instanceOf("event:/Once");
    EventInstance* loop = instanceOf("event:/Loop");
    once->start();
    loop->start();
    advance(0.6);
    EXPECT_EQ(timeline(once), 600);
    EXPECT_TRUE(playing(once));
    advance(0.6);
    EXPECT_FALSE(playing(once));
    EXPECT_EQ(timeline(once), 0);
    EXPECT_TRUE(playing(loop));
    EXPECT_EQ(timeline(loop), 200);
}

TEST_F(VirtualOutputTest, PitchParametersAndPausesChangeTheClockOfAnInstance) {
    EventInstance* once = instanceOf("event:/Once");
    once->setPitch(2.0f);
    once->start();
    advance(0.25);
    EXPECT_EQ(timeline(once), 500);
    once->setPaused(true);
    advance(1.0);
    EXPECT_EQ(timeline(once), 500);
    once->setPaused(false);
    ChannelGroup* master = nullptr;
    core->getMasterChannelGroup(&master);
    master->setPaused(true);
    advance(1.0);
    EXPECT_EQ(timeline(once), 500);
    master->setPaused(false);
    master->setMute(true); // muted time goes on
    advance(0.125);
    EXPECT_EQ(timeline(once), 750);

    EventInstance* faster = instanceOf("event:/Faster");
    EXPECT_EQ(studio->setParameterByName("Speed", 9.0f), Result::Ok);
    float speed = 0.0f;
    studio->getParameterByName("Speed", &speed);
    EXPECT_EQ(speed, 2.0f); // held within its range
    faster->start();
    advance(0.1);
    EXPECT_EQ(timeline(faster), 200);
    EXPECT_EQ(studio->setParameterByName("Unknown", 1.0f), Result::ParameterNotFound);
}

TEST_F(VirtualOutputTest, TimelinePositionsAndRestarts) {
    EventInstance* loop = instanceOf("event:/Loop");
    loop->setTimelinePosition(900);
    loop->start();
    advance(0.2);
    EXPECT_EQ(timeline(loop), 100);
    loop->start(); // again while playing: from the start
    EXPECT_EQ(timeline(loop), 0);
    loop->setTimelinePosition(-50);
    EXPECT_EQ(timeline(loop), 0);
    loop->setTimelinePosition(5000);
    EXPECT_EQ(timeline(loop), 999);
    loop->stop(StopMode::Immediate);
    EXPECT_FALSE(playing(loop));
    EXPECT_EQ(timeline(loop), 0);
}

TEST_F(VirtualOutputTest, EveryCallIsRecorded) {
    core->clearRecordedCalls();
    EventInstance* once = instanceOf("event:/Once");
    once->setVolume(0.5f);
    once->start();
    studio->setParameterByName("Speed", 1.5f);
    const std::vector<std::string> expected = {"getEvent event:/Once", "event:/Once#1 created",
                                               "event:/Once#1 setVolume 0.5", "event:/Once#1 start",
                                               "setParameterByName Speed 1.5"};
    EXPECT_EQ(core->getRecordedCalls(), expected);
}

TEST_F(VirtualOutputTest, UnloadedBanksInvalidateTheirObjects) {
    EventInstance* once = instanceOf("event:/Once");
    once->start();
    EXPECT_EQ(bank->unload(), Result::Ok);
    EXPECT_EQ(once->start(), Result::InvalidHandle);
    EventDescription* description = nullptr;
    EXPECT_EQ(studio->getEvent("event:/Once", &description), Result::EventNotFound);
    EXPECT_EQ(description, nullptr);
    // The same bank loads again once the first copy is gone; twice at once it does not.
    Bank* again = nullptr;
    EXPECT_EQ(studio->loadBankFile(folder.file("bank").c_str(), LoadBankFlags::Normal, &again),
              Result::Ok);
    Bank* twice = nullptr;
    EXPECT_EQ(studio->loadBankFile(folder.file("bank").c_str(), LoadBankFlags::Normal, &twice),
              Result::AlreadyLoaded);
    EXPECT_EQ(twice, nullptr);
}

TEST(StudioSystemTest, CreationAndInitialisationFailures) {
    System* studio = nullptr;
    EXPECT_EQ(System::create(&studio, headerVersion + 1), Result::HeaderMismatch);
    EXPECT_EQ(studio, nullptr);
    ASSERT_EQ(System::create(&studio), Result::Ok);
    Bank* bank = nullptr;
    EXPECT_EQ(studio->loadBankFile("x", LoadBankFlags::Normal, &bank), Result::Uninitialized);
    EXPECT_EQ(studio->initialize(0, 0, 0, nullptr), Result::InvalidParameter);
    CoreSystem* core = nullptr;
    studio->getCoreSystem(&core);
    EXPECT_EQ(core->setSoftwareFormat(44100, SpeakerMode::Stereo, 0), Result::InvalidParameter);
    // A device that cannot be opened fails initialisation with a reason.
    vn::test::EnvironmentOverride driver("SDL_AUDIODRIVER", "no-such-driver");
    core->setOutput(Output::Device);
    EXPECT_EQ(studio->initialize(48, 0, 0, nullptr), Result::OutputFailed);
    std::string reason;
    studio->getLastError(&reason);
    EXPECT_NE(reason, "");
    studio->release();
}
