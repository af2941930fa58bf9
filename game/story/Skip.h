#pragma once

#include "engine/vn.h"

#include <functional>

class GameData;

// The hold-to-skip prompt of the story scenes: "Hold to skip" over a thin bar in the
// top-left corner of the view.
//
//   Hold to skip
//   ██████████▒▒▒▒▒▒▒▒▒▒     white progress from the left, grey track to the right,
//    ▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀    a black shadow bar of the full length under both
//
// The prompt reads no input: its owner feeds it GameData::inputHeld once per update
// step (setSkipping). While a hold counts (ready and enabled) the prompt fades in and the
// bar fills over 2.25 s, and then calls onSkip once; letting go freezes the bar, and
// after 0.5 s the prompt fades out over 0.5 s and the bar empties. A new hold before it
// has faded away resumes from the frozen length. The prompt also moves the sound
// parameter SkipProgress with the bar.
//
// A pooled node owned by its scene, as are its label and bars; the owners make it with
// the scene as parent at z-order 100000. Main thread.
class Skip : public vn::Node {
public:
    Skip(vn::Node* parent, int zOrder);
    ~Skip() override = default;

    [[nodiscard]] unsigned getSize_() const override { return sizeof(Skip); }

    // Disabling an enabled prompt fades it out and cancels a pending completion.
    void setEnabled(bool value);
    // Applies the hold state; a hold counts only while ready and enabled, and nothing
    // counts once a hold has completed.
    void setSkipping(bool held);

    GameData* gameData;
    std::function<void()> onSkip; // called once when a hold completes; may be empty
    vn::Label* label = nullptr;
    vn::Sprite* progressBar = nullptr; // x scale: the filled length in pixels
    vn::Sprite* trackBar = nullptr;    // x scale: the length still to fill
    vn::Sprite* shadowBar = nullptr;   // x scale: the full length
    bool ready = false;                // set by the owner once holds may count
    bool enabled = false;
    bool done = false;     // a hold has completed; the prompt ignores input from now on
    bool skipping = false; // the hold state last applied

    // Seconds of uninterrupted hold from an empty bar.
    static constexpr float holdTime = 2.25f;

private:
    void initialize();
    // A hold has lasted long enough (from the prompt's own tween).
    void complete();
};
