/*
 * Supplies display information through one swappable pointer. By default it points at a source
 * that asks GLFW for monitors and video modes and the engine for current sizes and content scales;
 * while a ScopedDisplaySource lives, it points at the source that scope installed, such as a
 * FixedDisplaySource built from a caller's list. getDisplaySource just dereferences that pointer,
 * so callers see the most recently installed source that has not been restored. Each scope
 * restores the pointer it saw when built, so scopes must end in reverse order of creation, and an
 * installed source must outlive its scope.
 */
#include "game/shell/DisplaySource.h"

#include "engine/core/DisplaySizes.h"
#include "engine/core/Platform.h"

#include <GLFW/glfw3.h>

namespace {

// The displays as the windowing library and the engine report them.
class WindowSystemDisplays : public DisplaySource {
public:
    // glfwGetMonitors gives null when there are no monitors or on error; the count is trusted only
    // when the array exists, so both cases give 0.
    int getDisplayCount() override {
        int count = 0;
        return glfwGetMonitors(&count) != nullptr ? count : 0;
    }

    std::pair<vn::Vector2<int>, vn::Vector2<int>> getCurrentSize(vn::Core* core,
                                                                 int display) override {
        // The engine helper decides what an index outside the monitor list yields.
        return vn::getCurrentVideoModes(core, display);
    }

    std::vector<vn::Vector2<int>> getModes(int display) override {
        std::vector<vn::Vector2<int>> modes;
        int count = 0;
        GLFWmonitor** monitors = glfwGetMonitors(&count);
        // An index outside the monitor list gives an empty list instead of reading past the array.
        if (monitors == nullptr || display < 0 || display >= count) {
            return modes;
        }
        int modeCount = 0;
        const GLFWvidmode* videoModes = glfwGetVideoModes(monitors[display], &modeCount);
        // Every GLFW mode adds its width and height unfiltered, so modes that differ only in
        // refresh rate or bit depth give repeated sizes.
        for (int k = 0; videoModes != nullptr && k < modeCount; ++k) {
            modes.emplace_back(videoModes[k].width, videoModes[k].height);
        }
        return modes;
    }

    // 1 where display sizes are pixels; where they are screen points, the monitor's
    // content scale, which turns them into pixels.
    float getContentScale(int display) override {
        // The code below runs only where display sizes are screen points.
        if constexpr (!vn::displaySizesInPoints) {
            return 1.0f;
        }
        int count = 0;
        GLFWmonitor** monitors = glfwGetMonitors(&count);
        if (monitors == nullptr || count <= 0) {
            return 1.0f;
        }
        // An index outside the list reads monitor 0, GLFW's primary monitor: display 3 with two
        // monitors gives monitor 0's scale.
        return vn::getDisplayContentScale(monitors[display >= 0 && display < count ? display : 0]);
    }
};

WindowSystemDisplays windowSystemDisplays;
// The pointer every query goes through; ScopedDisplaySource swaps it.
DisplaySource* current = &windowSystemDisplays;

} // namespace

DisplaySource& getDisplaySource() {
    return *current;
}

// Keeps the pointer in use so the destructor can put it back; current points at source until then,
// so source must outlive this object.
ScopedDisplaySource::ScopedDisplaySource(DisplaySource& source) : previous(current) {
    current = &source;
}

// Restores the pointer saved at construction, which unwinds nested scopes correctly only in
// reverse order.
ScopedDisplaySource::~ScopedDisplaySource() {
    current = previous;
}

FixedDisplaySource::FixedDisplaySource(std::vector<Display> displays)
    : displays(std::move(displays)) {}

int FixedDisplaySource::getDisplayCount() {
    return static_cast<int>(displays.size());
}

std::pair<vn::Vector2<int>, vn::Vector2<int>> FixedDisplaySource::getCurrentSize(vn::Core* /*core*/,
                                                                                 int display) {
    if (displays.empty()) {
        return {{0, 0}, {0, 0}};
    }
    // Out of range picks the first display: display -1 or 5 with two displays gives displays[0]'s
    // size and usable size.
    const Display& chosen =
        display >= 0 && display < getDisplayCount() ? displays[display] : displays.front();
    return {chosen.size, chosen.usable};
}

std::vector<vn::Vector2<int>> FixedDisplaySource::getModes(int display) {
    // Unlike getCurrentSize and getContentScale, there is no fallback to the first display here.
    if (display < 0 || display >= getDisplayCount()) {
        return {};
    }
    return displays[display].modes;
}

float FixedDisplaySource::getContentScale(int display) {
    if (displays.empty()) {
        return 1.0f;
    }
    // Same fallback to the first display as getCurrentSize.
    return display >= 0 && display < getDisplayCount() ? displays[display].contentScale
                                                       : displays.front().contentScale;
}
