#pragma once

#include "engine/vn.h"
#include "game/shell/Controls.h"
#include "game/shell/GameData.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace uitest {

// The interface frames of the test sheet, with their sizes in pixels.
struct FrameSize {
    const char* name;
    int width;
    int height;
};
inline constexpr FrameSize arrowFrame{"#ArrowLeft.png", 24, 32};
inline constexpr FrameSize boxFrame{"#Box.png", 32, 32};
inline constexpr FrameSize cloudsFrame{"#Clouds.png", 512, 128};
inline constexpr FrameSize selectionFrame{"#Selection.png", 96, 96};
inline constexpr FrameSize tooltipArrowFrame{"#TooltipArrow.png", 32, 20};

// The interface's sprite sheet and fonts in an in-memory archive, drawn as plain shapes:
// white arrows, boxes, outline pieces and a soft cloud band. "@Textures/Interface".
[[nodiscard]] std::vector<char> interfaceArchive();
// Registers the sheet's frames with the core's asset manager (the archive must be set).
void loadInterfaceFrames(vn::Core* core);

// Fills the layout values of the game-wide record for a view of that size, as loading
// the assets does: resolution, both scales (width / 1920), the text font (DejaVu Sans),
// the English texts.
void prepareGameData(GameData& gameData, vn::Vector2<float> resolution);

// A headless core whose renderer records on the null backend, the game-wide record as
// its user data (its audio on the virtual sound output with the game's test banks
// loaded), the interface frames, and a scene. Input is fired as the shell's handlers fire
// it; time advances in 60 Hz steps as the main loop advances it.
class InterfaceFixture : public testing::Test {
protected:
    explicit InterfaceFixture(vn::Vector2<int> resolution = {1920, 1080});
    ~InterfaceFixture() override;

    // Makes a SceneType current (replacing the plain scene) and returns it.
    template <class SceneType, class... Args>
    SceneType* useScene(Args&&... args) {
        auto* made = new SceneType(&core, std::forward<Args>(args)...);
        core.setScene(made);
        scene = made;
        return made;
    }

    // Simulates seconds in steps of 1/60 s as the main loop does: scheduler, tweener,
    // update event, a frame drawn on the null backend, the post-render event.
    void step(float seconds);
    // Draws a frame: transformations, vertices and bounding boxes are brought up to date.
    void redraw();

    // The shell's input: "Controls" first (with the old scheme still in GameData), then
    // the scheme is stored.
    void switchControls(Controls controls);
    void move(Direction direction, bool repeat = false);
    // A press and, with release, its release.
    void select(bool release = true);
    void cancel();
    void pausePressed();
    // The pointer at a view position (the record's cursor position and the window's
    // mouse-moved event), and a left click there.
    void pointAt(vn::Vector2<float> view);
    void click();

    // Every call the sound layer received since the last take, as it records them
    // ("event:/Sounds/Block/Fall#1 setPaused true", "master setMute true").
    [[nodiscard]] std::vector<std::string> takeAudioCalls();
    void clearAudio() { static_cast<void>(takeAudioCalls()); }
    // The sounds started since the last take, by name ("Button/Select").
    [[nodiscard]] std::vector<std::string> takeSounds();
    // The same with the pan each was given ("Button/Select 0.5"; centred is 0).
    [[nodiscard]] std::vector<std::string> takePannedSounds();
    // The last value the sound player gave the parameter.
    [[nodiscard]] float parameter(Parameter which) const;
    // Starts the falling-block sound, whose live instance the pause overlay holds.
    void playFallingBlock();

    vn::Core core;
    GameData gameData;
    vn::Scene* scene = nullptr; // owned by the core

private:
    std::filesystem::path previousFolder;
};

} // namespace uitest
