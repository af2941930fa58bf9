#pragma once

#include <mutex>
#include <string>

namespace vn {
class Core;
}

// The window and rendering settings, the "Video" file; the member names are its keys.
// One block, so that the video options can keep a pending copy and store it whole.
struct VideoSettings {
    bool camera = true; // 3D camera in levels
    int display = 0;    // monitor index of the window, 0 or more
    int framerate = 60; // 30, 60, 120 or 144; 0 = no limit
    int gamma = 0;      // brightness step, -10 to 10
    bool fullscreen = true;
    bool lowResolution = false; // half-size rendering on screens 2560 or more wide
    bool minimize = true;       // passed to window creation
    bool noise = true;          // fade in the renderer's noise at start
    bool vsync = true;
    int x = 1280; // window width
    int y = 720;  // window height

    // Whether opening the window with `other` instead of these settings needs no new
    // window: same display and mode, in window mode the same size, both wide or both
    // not (effectiveWidth 2560 or more) and, when wide, the same low-resolution choice.
    // The live options (camera, frame rate, gamma, vsync) and minimize and noise do not
    // count. The core is handed to the display source for full-screen widths.
    [[nodiscard]] bool equals(vn::Core* core, const VideoSettings& other) const;
};

// The width the game renders at with these settings: in full screen the width of the
// display's current mode (from the display source), else x.
[[nodiscard]] int effectiveWidth(vn::Core* core, const VideoSettings& video);
// Whether that width is 2560 or more.
[[nodiscard]] bool isWide(vn::Core* core, const VideoSettings& video);
// The renderer's gamma for a brightness step, clamped to [-10, 10] first: -10 gives
// 0.75, 0 gives 1, 10 gives 1.5.
[[nodiscard]] float getGammaForStep(int step);

// The settings: audio, game and video options, kept in two JSON text files in the
// user's data folder, "Config" (volumes, mute, difficulty, vibration, language) and
// "Video" (window and rendering). Values are checked as they are read, so a damaged or
// hand-edited file cannot put the game into an unsupported state.
class Config {
public:
    // Window sizes taken from "Video"; anything outside is ignored.
    static constexpr int minimumWindowSize = 320;
    static constexpr int maximumWindowSize = 16384;

    float music = 0.75f; // volume, 0 to 1
    float sound = 0.75f; // volume, 0 to 1
    int difficulty = 1;  // 0 casual, 1 normal, 2 expert
    int vibration = 2;   // rumble strength in quarters, 0 to 4
    bool mute = false;   // all audio muted
    int language = 5;    // code of Languages.h
    VideoSettings video; // the "Video" file

    // Serialises load against save (the menu's loader thread loads while the main
    // thread may save an option).
    std::mutex mutex;
    // Set by load; save writes nothing before.
    bool loaded = false;

    // Reads "Config" and "Video" into the record; values missing from the files keep
    // what the record holds. Out-of-range values are clamped (vibration, difficulty,
    // volumes, display, frame rate, gamma) or ignored (window sizes). The language
    // becomes English unless "Config" names another; when "Config" gives no language
    // (missing, damaged, empty), both files are written at once from the record. A
    // "Config" that does not parse is logged; a "Video" that does not parse is ignored.
    // First removes what saves killed midway left behind (vn::removeLeftoverTemporaries).
    // Takes mutex.
    void load();

    // Writes both files from the record, replacing them; nothing before the first load.
    // lock false is only for a caller that holds mutex already. A file that cannot be
    // written stays as it was and is reported (reportSaveFailure: logged, one box per run).
    void save(bool lock);

    // The file texts as save writes them: one member per line, four spaces, " : ",
    // no line feed after the closing brace.
    [[nodiscard]] std::string configText() const;
    [[nodiscard]] std::string videoText() const;

private:
    void saveFiles() const;
};
