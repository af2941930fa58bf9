#pragma once

#include "tests/game/menus/menu/MenuFixture.h"

#include <string>
#include <vector>

namespace storytest {

// The stand-in frames of "@Textures/Logos", with their sizes in pixels.
struct LogoFrame {
    const char* name;
    int width;
    int height;
};
inline constexpr LogoFrame teamFrame{"#TeamLogo.png", 400, 200};
inline constexpr LogoFrame engineFrame{"#EngineLogo.png", 320, 120};
inline constexpr LogoFrame soundFrame{"#FMOD.png", 256, 160};

// The menu's archive with white stand-ins of known sizes for the logos' sheet in place
// of the packed one.
[[nodiscard]] const std::vector<char>& storyArchive();

// The menu's headless pass (menutest::MenuFixture) with the story archive, counting the
// seconds since a story scene was shown. The waiting-scene hooks start and end empty.
class StoryFixture : public menutest::MenuFixture {
protected:
    explicit StoryFixture(vn::Vector2<int> resolution = {1920, 1080});
    ~StoryFixture() override;

    // Makes a new SceneType current, as the shell's first pass or a transition does.
    template <class SceneType>
    SceneType* show() {
        auto* made = new SceneType(core.get());
        core->setScene(made);
        elapsed = 0.0;
        return made;
    }
    // Steps in 60 Hz steps until `elapsed` reaches seconds (at least one step).
    void stepTo(double seconds);
    // The shell's input handlers on the core, and a key pressed through them.
    void attachInput();
    void pressKey(int key);

    double elapsed = 0.0; // seconds since show
};

} // namespace storytest
