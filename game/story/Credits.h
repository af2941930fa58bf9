#pragma once

#include "engine/vn.h"

#include <cstddef>
#include <string>
#include <vector>

class GameData;
class Skip;

namespace scenes {

// The credits: screens of centred lines, one after another, then the menu.
//
//        Developed by          title, small
//       ──────────────         divider line, grows under the title and shrinks back
//     Quillmoor Studio         names, larger
//
// The lines of a screen swing in one after another from a slight turn about the
// vertical axis while they fade in; the whole screen fades out together and the next
// follows. The screens come from Texts::credits: "Developed by" and the maker, the three
// roles and their names, the additional support, and the special thanks five names to a
// screen, each such screen repeating its title. A completed hold on the skip prompt
// (ready 2.5 s after the start) leaves early; either way the scene hands over to a new
// menu, which puts its cursor on the extras' Credits row when it opens there.
//
// Everything is laid out and scheduled at once by start(): no clock is polled. Made
// with new by the extras and the ending; the core owns it from the transition on. Every
// node is pooled and owned by the scene. Main thread.
class Credits : public vn::Scene {
public:
    // When one screen shows, in seconds from start().
    struct GroupTimes {
        float start = 0.0f;         // the title starts to fade in
        float fadeOut = 0.0f;       // every line of the screen starts to fade out
        float length = 0.0f;        // D: from the title's start to the last line's
        std::vector<float> offsets; // each line's start after the title's
    };
    struct Schedule {
        std::vector<GroupTimes> groups;
        float end = 0.0f; // the roll's own end(true)
    };
    // The timeline of screens of these numbers of lines (title included).
    [[nodiscard]] static Schedule schedule(const std::vector<std::size_t>& lineCounts);

    explicit Credits(vn::Core* core);
    ~Credits() override = default;
    Credits(const Credits&) = delete;
    Credits& operator=(const Credits&) = delete;

    // Render targets, rumble stopped, the screens built and scheduled, the skip prompt,
    // the per-step listener, the prompt made ready after 2.5 s.
    void initialize() override;
    // The divider line and every screen's labels.
    void initializeObjects();
    // One line of a screen: the title's size when the group is still empty, else a
    // name's.
    void addLabel(std::vector<vn::Label*>& group, const std::string& text);
    // Feeds the skip prompt GameData::inputHeld once per step.
    void initializeEvents();
    // Lays out and animates every screen, schedules the end, and starts the credits
    // music unless the ending's music runs on from an ending that was not skipped.
    void start();
    // Leaves for the menu: finished by the roll's own end, not finished after a skip.
    // Only the first call has an effect; always true.
    bool end(bool finished);

    GameData* gameData;
    vn::Sprite* line = nullptr;                  // the divider, shared by every screen
    Skip* skip = nullptr;                        // null until initialize
    std::vector<std::vector<vn::Label*>> groups; // one per screen, its title first
    bool ended = false;

    // Seconds from initialize until a hold on the prompt counts.
    static constexpr float skipReadyAt = 2.5f;
};

} // namespace scenes
