#include "game/shell/app/Program.h"

#include "engine/vn.h"
#include "game/shell/DisplaySource.h"
#include "game/shell/GameData.h"
#include "game/shell/Resolutions.h"
#include "game/shell/SaveFailure.h"
#include "game/shell/app/DataFolderLock.h"
#include "game/shell/input/Input.h"
#include "game/shell/input/Vibration.h"
#include "game/shell/transitions/SaveIcon.h"

#include <GLFW/glfw3.h>
#include <fmt/format.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <utility>

namespace {

const char* const gameName = "Glimmerfall";

// This copy's claim on the data folder, from startUp to the end of shutDown.
DataFolderLock& dataFolderLock() {
    static DataFolderLock lock;
    return lock;
}

} // namespace

int getFramerateLimit(int setting) {
    return setting == 30 || setting == 60 || setting == 120 || setting == 144 ? setting : 0;
}

float applyGammaSetting(int& setting) {
    setting = std::clamp(setting, -10, 10);
    return getGammaForStep(setting);
}

bool useHalfResolution(int screenWidth, bool lowResolution) {
    return static_cast<float>(screenWidth) >= 2560.0f && lowResolution;
}

bool startUp(GameData& data) {
    // Before anything is written: the files belong to a copy that runs already.
    if (dataFolderLock().tryLock() == DataFolderLock::Result::Busy) {
        reportAlreadyRunning(data);
        return false;
    }
    vn::startLogging(gameName, "Glimmerfall Prologue");
    vn::log<vn::LogLevel::Info>(gameName, "Version {}{}", "1.1.0", " (Demo)");
    dataFolderLock().logWhatIsNotLocked();
    data.config.load();
    data.audio.startThread();
    if (data.audio.available) {
        platform::studio::ChannelGroup* master = nullptr;
        data.audio.system->getMasterChannelGroup(&master);
        if (master != nullptr) {
            master->setMute(data.config.mute);
        }
    }
    data.audio.setVolumes(data.config.music, data.config.sound);
    data.returnTo = "Start";
    data.texts.load(&data, data.config.language);
    data.stats.showSaveIcon = showSaveIcon;
    return true;
}

std::string checkWindowSettings(vn::Core* core, const VideoSettings& video) {
    DisplaySource& displays = getDisplaySource();
    const int count = displays.getDisplayCount();
    if (count > 0 && (video.display < 0 || video.display >= count)) {
        return fmt::format("display {} is not connected ({} found)", video.display + 1, count);
    }
    if (!video.fullscreen) {
        // In pixels, as the window size is: a display measured in screen points is scaled.
        const auto [size, usable] = displays.getCurrentSize(core, video.display);
        const vn::Vector2<int> pixels =
            vn::scaleDisplaySizes({size, usable}, displays.getContentScale(video.display))
                .display;
        if (pixels.x > 0 && pixels.y > 0 && (video.x > pixels.x || video.y > pixels.y)) {
            return fmt::format("a window of {} x {} does not fit the display of {} x {}", video.x,
                               video.y, pixels.x, pixels.y);
        }
    }
    return {};
}

void chooseWindowSettings(vn::Core* core, GameData& data, const PassState& state) {
    data.windowFallback.reset();
    const std::string refused = checkWindowSettings(core, data.config.video);
    if (refused.empty()) {
        return;
    }
    // The last settings a window opened with, else the defaults; the live options stay.
    VideoSettings fallback = state.lastWindow.value_or(VideoSettings{});
    const char* which = state.lastWindow ? "the previous ones" : "the defaults";
    if (!checkWindowSettings(core, fallback).empty()) {
        fallback = VideoSettings{};
        which = "the defaults";
    }
    vn::log<vn::LogLevel::Warning>(gameName, "The video settings cannot be used: {}; using {}.",
                                   refused, which);
    data.windowFallback = withWindowPart(data.config.video, fallback);
}

void openWindow(vn::Core* core, GameData& data, PassState& state) {
    chooseWindowSettings(core, data, state);
    openWindow(core, data);
    state.lastWindow = data.windowSettings();
}

void openWindow(vn::Core* core, GameData& data) {
    const VideoSettings video = data.windowSettings();
    data.halfResolution = useHalfResolution(effectiveWidth(core, video), video.lowResolution);
    core->callbacksBlocked = true;
    core->initializeWindow(gameName, video.fullscreen, video.display, windowSizeOnDisplay(video),
                           video.minimize);
    core->initialize("/Glimmerfall", 1.6f, 1.7777778f, data.halfResolution, video.vsync, false,
                     -1.0f, 1.0f, 10.0f, 10000.0f);
    core->setCursorVisible(false);
    core->setFramerateLimit(getFramerateLimit(video.framerate));
    core->callbacksBlocked = false;
}

vn::Scene* preparePass(vn::Core* core, GameData& data, const ProgramSetup& setup,
                       PassState& state) {
    vn::Renderer* renderer = core->getRenderer();
    renderer->setGamma(applyGammaSetting(data.config.video.gamma));
    renderer->setNoise(0.0f);
    if (data.config.video.noise) {
        // The grain fades in at every start of a pass.
        vn::tweens::tween([renderer](float noise) { renderer->setNoise(noise); }, 0.0f, 0.0035f,
                          2.5f, vn::ease::sine)
            ->play(core->getTweener(), -1);
    }
    const vn::Vector2<int> letterbox = renderer->getLetterboxSize();
    data.letterbox = {static_cast<float>(letterbox.x), static_cast<float>(letterbox.y)};

    loadAssets(core, true, setup.assets);
    initializeEvents(core);
    initializeResolutions(&data);
    if (!state.audioLoaded) {
        state.audioLoaded = true;
        data.audio.load();
    }

    core->setCursorVisible(false);
    if (core->getWindow() != nullptr) {
        glfwFocusWindow(core->getWindow());
    }
    const bool firstPass = std::exchange(state.firstPass, false);
    return setup.firstScene(core, firstPass);
}

void endPass(vn::Core* core, GameData& data) {
    data.releaseRenderTargets();
    vibrate(core, &stopVibration, 0.0f);
    core->destroyWindow();
    data.audio.setCore(nullptr);
    data.stats.core = nullptr;
}

void shutDownWithoutDisplay(GameData& data) {
    noteGameEnding();
    // A loss found inside the box of a failed save comes back here on that save's thread,
    // which holds its record's lock: the record has just been written as far as it could.
    if (!isShowingSaveBox(SaveSubject::progress)) {
        data.stats.save(false);
    }
    if (!isShowingSaveBox(SaveSubject::settings)) {
        data.config.saveChanges();
    }
    vn::stopLogging();
    dataFolderLock().release();
}

void runPasses(GameData& data, const ProgramSetup& setup) {
    // From the first window on, a display that goes away ends the game from where its loss
    // is found, with what can be saved without it.
    vn::setDisplayLostAction([&data] { shutDownWithoutDisplay(data); });
    PassState state;
    // A close the system asked for before a pass (while the game started, or during a
    // restart) opens no further window: the game is leaving.
    if (vn::isCloseRequested()) {
        return;
    }
    do {
        vn::seed();
        if (data.restartRequested) {
            data.restartRequested = false;
            // Outside the screen until the mouse moves.
            data.cursorPosition = {-data.resolution.x, -data.resolution.y};
        }
        auto core = std::make_unique<vn::Core>();
        core->setUserData(&data);
        vn::setCore(core.get());
        data.audio.setCore(core.get());
        data.stats.core = core.get();

        openWindow(core.get(), data, state);
        vn::Scene* scene = preparePass(core.get(), data, setup, state);
        core->run(scene);
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        endPass(core.get(), data);
    } while (data.restartRequested && !vn::isCloseRequested());
}

void shutDown(GameData& data) {
    if (vn::isCloseRequested()) {
        vn::log<vn::LogLevel::Info>(gameName, "The system asked the game to close ({}).",
                                    vn::getCloseSignalName());
    }
    noteGameEnding();
    data.stats.save(false);
    // The option pages write the settings as they are left; one still open when the game
    // ends (the window closed over it, a session that ends) has not. A file whose settings
    // did not change is left alone: it holds them already, and one that cannot be written
    // would bring up a box about nothing.
    data.config.saveChanges();
    data.audio.release();
    vn::deinitialize();
    vn::setDisplayLostAction({});
    vn::stopLogging();
    dataFolderLock().release();
}
