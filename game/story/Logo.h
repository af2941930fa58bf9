#pragma once

#include "engine/vn.h"

class GameData;

namespace scenes {

// The splash logos, the first scene of the first pass of the restart loop: the studio's
// team logo, then the engine's mark beside the sound layer's with the sound credit line,
// the version and the demo mark; then the menu, through the shell's transition.
//
//   0 ......... 1.0    nothing shown; input is swallowed
//   1.0 ....... 3.0    team logo fades in while it grows from 0.9125 of its size
//   5.0 ....... 6.5    team logo fades out
//   7.625 .... 10.125  engine and sound marks and the labels fade in
//   12.125 ... 13.625  they fade out; at 13.625 the scene ends by itself
//
// From 1.0 s on, any key, mouse button or pad button ends it early (end(true)): the
// shell's input handlers call the skipLogo hook while GameData::logoWaiting is set,
// which initialize installs. The logos are drawn into render target 2 and reach the
// screen through the "Sharpen" program; the labels are drawn straight to the screen.
//
// Made with new; the core owns it from vn::Core::run or the transition on. Every node is
// pooled and owned by the scene. Main thread.
class Logo : public vn::Scene {
public:
    explicit Logo(vn::Core* core);
    // Removes the frames of "@Textures/Logos".
    ~Logo() override;
    Logo(const Logo&) = delete;
    Logo& operator=(const Logo&) = delete;

    // Builds the scene (sizes from GameData's resolution and scales) and starts the
    // timeline.
    void initialize() override;
    // Plays the timeline; every time counts from this call.
    void start();
    // Leaves for the menu: skipped (from input) only while skippable, stopping the
    // automatic end; otherwise from the timeline at 13.625 s. Only the first call that
    // gets through has an effect. Returns whether it started the change.
    bool end(bool skipped);

    vn::Label* demoLabel = nullptr; // bottom left; null until initialize
    GameData* gameData;
    vn::Label* attributionLabel = nullptr; // the sound credit line
    vn::Label* versionLabel = nullptr;     // bottom right
    vn::Node* engineGroup = nullptr;       // at the centre, holding the two marks
    vn::Sprite* engineLogo = nullptr;      // "#EngineLogo.png", left of the pair
    vn::Sprite* fmodLogo = nullptr;        // "#FMOD.png": the sound layer's mark, right
    vn::Sprite* teamLogo = nullptr;        // "#TeamLogo.png"
    bool skippable = false;                // input may end the scene (from 1.0 s)

    // Tags of the scene's own tweens.
    static constexpr int skippableTag = 0;
    static constexpr int endTag = 1;
    // Seconds from start.
    static constexpr float skippableAt = 1.0f;
    static constexpr float endsAt = 13.625f;

private:
    bool ended = false; // end has started the change to the menu
};

} // namespace scenes
