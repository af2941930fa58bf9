#include "tests/game/story/IntroFixture.h"

#include "game/shell/assets/LoadAssets.h"
#include "tests/game/puzzle/GameFixture.h"
#include "tests/game/shell/ShellAssets.h"
#include "tests/support/ArchiveBuilder.h"

#include <cmath>
#include <cstdint>

namespace introtest {

namespace {

// Writes the four bytes least significant first; converting to unsigned first keeps the shifts
// well defined for negative values.
void putInt32(std::string& bytes, std::int32_t value) {
    const auto bits = static_cast<std::uint32_t>(value);
    for (int shift = 0; shift < 32; shift += 8) {
        bytes.push_back(static_cast<char>((bits >> shift) & 0xFFu));
    }
}

// With no changes the base archive comes back as it is. Otherwise every entry named in the changes
// is left out of the copy and only those with bytes are added back, so a nullopt removes the
// entry.
std::vector<char> changedArchive(const ArchiveChanges& changes) {
    const std::vector<char>& base = gametest::sceneArchive();
    if (changes.empty()) {
        return base;
    }
    vn::test::ArchiveBuilder builder;
    builder.addFrom(base, [&changes](const std::string& name) { return changes.count(name) == 0; });
    for (const auto& [name, bytes] : changes) {
        if (bytes.has_value()) {
            builder.add(name, *bytes, false);
        }
    }
    return builder.build();
}

} // namespace

std::string pointSet(int width, int height, std::size_t count) {
    std::string bytes;
    putInt32(bytes, width);
    putInt32(bytes, height);
    // Rows of points across the picture.
    const auto side = static_cast<std::size_t>(std::ceil(std::sqrt(static_cast<double>(count))));
    for (std::size_t i = 0; i < count; ++i) {
        putInt32(bytes,
                 static_cast<std::int32_t>(i % side * static_cast<std::size_t>(width) / side));
        putInt32(bytes,
                 static_cast<std::int32_t>(i / side * static_cast<std::size_t>(height) / side));
    }
    return bytes;
}

IntroFixture::IntroFixture(const ArchiveChanges& changes) : core(std::make_unique<vn::Core>()) {
    core->setUserData(&gameData);
    core->initializeHeadless({1920, 1080}, {1920, 1080});
    gameData.texts.load(&gameData, 0);
    loadAssets(core.get(), true,
               shelltest::writeAssetFiles(assetFolder.path() + "/", changedArchive(changes)));
    gameData.stats.reset(true);
    gameData.stats.tutorials.fill(true); // level 1 falls at once
    gameData.controls = Controls::Keyboard;
    gameData.returnTo = "";
}

// The scene is cleared before the render targets and the core go, and the asset storage data is
// emptied only after the core has been reset.
IntroFixture::~IntroFixture() {
    core->setScene(nullptr);
    gameData.releaseRenderTargets();
    core.reset();
    vn::setAssetStorageData({});
}

scenes::Intro* IntroFixture::startIntro(const std::string& marker) {
    gameData.returnTo = marker;
    intro = new scenes::Intro(core.get());
    core->setScene(intro);
    time = 0.0f;
    return intro;
}

void IntroFixture::step(float seconds, float length) {
    // The step count is rounded and is at least one. step(0.05) at 1/60 runs 3 steps, and a time
    // under half a step still runs one, so elapsed() advances by whole steps and not by seconds
    // exactly.
    const int steps = std::max(1, static_cast<int>(std::lround(seconds / length)));
    vn::EventDispatcher* events = core->getEventDispatcher();
    for (int i = 0; i < steps; ++i) {
        core->getScheduler()->tick(length);
        core->getTweener()->tick(length);
        events->update.dispatch(length);
        core->redraw();
        events->postRender.dispatch();
        // Cleared at the end of each frame, as the frame's end does.
        gameData.actionTaken = false;
        time += length;
        // Removed tweens are deleted every fourth step and once more after the loop.
        if (i % 4 == 3) {
            vn::deleteRemovedTweens();
        }
    }
    vn::deleteRemovedTweens();
}

bool IntroFixture::stepUntil(const std::function<bool()>& done, float seconds, float length) {
    // done is checked before each step, so a condition already true costs no time. It is checked
    // once more after the loop because the last step may have made it true.
    for (float waited = 0.0f; waited < seconds; waited += length) {
        if (done()) {
            return true;
        }
        step(length, length);
    }
    return done();
}

int IntroFixture::transitionsStarted() const {
    int count = 0;
    for (const vn::Node* child : intro->getChildren()) {
        count += child->getName() == "TransitionIn" ? 1 : 0;
    }
    return count;
}

} // namespace introtest
