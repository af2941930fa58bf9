#pragma once

#include "engine/vn.h"
#include "game/shell/GameData.h"
#include "game/story/Intro.h"
#include "tests/game/shell/ShellTestSupport.h"
#include "tests/support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace introtest {

// Entries to change in the packed archive: new bytes, or nullopt to leave the entry out.
using ArchiveChanges = std::map<std::string, std::optional<std::string>>;

// A point-set file ("Points/..."): the header (width, height) and `count` points spread
// over the picture, or the header only for 0.
[[nodiscard]] std::string pointSet(int width, int height, std::size_t count);

// A headless core (the GPU layer's null backend, 1920 x 1080) readied as a pass of the
// game readies it, with the packed archive (the test levels in place of the game's, and
// the changes), progress that is saved into a temporary data folder, and the keyboard
// scheme. Time and input are driven by the test.
class IntroFixture : public testing::Test {
protected:
    explicit IntroFixture(const ArchiveChanges& changes = {});
    ~IntroFixture() override;

    // An intro made and made current as the menu makes it, the marker set first ("Extras"
    // for a replay, anything else for a first play).
    scenes::Intro* startIntro(const std::string& marker);

    // Simulates seconds in steps of `length` as the main loop does: scheduler, tweener,
    // update, a frame drawn, the post-render event, the frame's end. Scenes replaced stay
    // alive (and listening) until the fixture ends.
    void step(float seconds, float length = 1.0f / 60.0f);
    // Steps until done() holds; false when it did not within seconds.
    bool stepUntil(const std::function<bool()>& done, float seconds, float length = 1.0f / 30.0f);
    // Game seconds simulated since startIntro.
    [[nodiscard]] float elapsed() const { return time; }

    // Children named "TransitionIn" of the intro: one per transition it started.
    [[nodiscard]] int transitionsStarted() const;

    shelltest::DataFolder dataFolder;
    vn::test::TemporaryFolder assetFolder;
    GameData gameData;
    std::unique_ptr<vn::Core> core;
    scenes::Intro* intro = nullptr; // owned by the core

private:
    float time = 0.0f;
};

} // namespace introtest
