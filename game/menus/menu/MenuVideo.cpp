// The video options page: window or full screen, display, window size, resolution scale
// (the restart options, kept in pendingVideo until Apply opens a new window with them)
// and v-sync, frame rate, brightness and camera (the live options, in effect at once
// and saved when the page is left). The restart rows show the window in use: where the
// displays could not take the stored choice, a fallback (GameData::windowFallback), while
// the stored choice stays until Apply.
//
//   pos  row                 header               restart / live
//   0    mode                                     restart
//   1    display             "Display"            restart
//   2    window size         "Resolution"         restart
//   3    resolution scale    "Resolution Scale"   restart
//   4    v-sync              "V-Sync"             live
//   5    frame rate          "Frame Rate"         live
//   6    brightness          "Brightness"         live
//   7    camera              "Camera"             live
//   8    Apply                                    stores, saves, restarts
//   9    Back

#include "engine/vn.h"
#include "game/menus/Button.h"
#include "game/menus/Submenu.h"
#include "game/menus/menu/Menu.h"
#include "game/menus/menu/VideoOptions.h"
#include "game/shell/GameData.h"
#include "game/shell/Resolutions.h"
#include "game/menus/options/MenuRows.h"
#include "game/shell/shared/TextMarkup.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace scenes {

namespace {

enum VideoRow : std::size_t {
    modeRow = 0,
    displayRow = 1,
    resolutionRow = 2,
    scaleRow = 3,
    vsyncRow = 4,
    frameRateRow = 5,
    brightnessRow = 6,
    cameraRow = 7,
    applyRow = 8,
};

// A row with an optional header above it, appended to the page.
Button* appendRow(Submenu* page, Button::Properties properties, const std::string* header,
                  float spacing, bool wrap, float scale) {
    if (header != nullptr) {
        properties.header = makeCaption(page, *header);
        properties.headerOffset = -54.0f * scale;
    }
    properties.spacing = spacing * scale;
    properties.wrap = wrap;
    auto* row =
        page->getScene()->create<Button>(static_cast<vn::Node*>(page), 0, std::move(properties));
    page->buttons.push_back(row);
    return row;
}

// The window sizes for the block, and the shown one.
struct Resolutions {
    std::vector<std::string> list;
    int selected = 0;
};

Resolutions getResolutions(GameData* data, const VideoSettings& video) {
    Resolutions result;
    updateResolutions(data, video, result.list, result.selected);
    return result;
}

} // namespace

void Menu::initializeVideo() {
    GameData& data = *gameData;
    const Texts::Menu& texts = data.texts.menu;
    const VideoSettings& stored = data.config.video;
    // The window part of the window in use, which may be a fallback for the stored one.
    const VideoSettings shown = data.windowSettings();
    const float s = data.scale;
    Submenu* page = videoSubmenu;

    const int displays = static_cast<int>(data.windowSizes.size());
    std::vector<std::string> displayTexts;
    for (int i = 1; i <= std::max(displays, 1); ++i) {
        displayTexts.push_back(std::to_string(i));
    }
    Resolutions resolutions = getResolutions(&data, pendingVideo);

    // The rows find each other by position in the page's list.
    const auto rowAt = [page](VideoRow position) { return page->buttons[position]; };
    // Apply is for a new window: against the window in use, which is the stored choice
    // unless the displays could not take that.
    const auto refreshApply = [this, rowAt] {
        rowAt(applyRow)->setEnabled(!pendingVideo.equals(getCore(), gameData->windowSettings()));
    };
    const auto refreshScale = [this, rowAt] {
        Button* scale = rowAt(scaleRow);
        const bool wide = isWide(getCore(), pendingVideo);
        scale->setEnabled(wide);
        scale->properties.index = wide && pendingVideo.lowResolution ? 0 : 1;
        scale->refresh(false, false);
    };
    const auto showResolutions = [rowAt](Resolutions list, bool enabled) {
        Button* resolution = rowAt(resolutionRow);
        resolution->properties.options = std::move(list.list);
        resolution->properties.index = list.selected;
        resolution->setEnabled(enabled);
        resolution->refresh(false, false);
    };
    const auto takeShownSize = [this, rowAt] {
        const vn::Vector2<int> size = parseResolution(rowAt(resolutionRow)->getOptionText());
        pendingVideo.x = size.x;
        pendingVideo.y = size.y;
    };

    Button::Properties mode({texts.windowed, texts.fullscreen}, nullptr, page);
    mode.index = shown.fullscreen ? 1 : 0;
    mode.onChange = [this, refreshApply, refreshScale, showResolutions, takeShownSize,
                     fullscreenText = texts.fullscreen](const std::string& text) {
        pendingVideo.fullscreen = text == fullscreenText;
        refreshApply();
        showResolutions(getResolutions(gameData, pendingVideo), !pendingVideo.fullscreen);
        takeShownSize();
        refreshScale();
    };
    appendRow(page, std::move(mode), nullptr, 46.0f, true, s);

    Button::Properties display(displayTexts, nullptr, page);
    display.index = 0;
    display.enabled = displays > 1;
    display.onChange = [this, rowAt, refreshApply, refreshScale, showResolutions,
                        takeShownSize](const std::string& text) {
        pendingVideo.display = std::max(std::atoi(text.c_str()) - 1, 0);
        refreshApply();
        VideoSettings windowed = pendingVideo;
        windowed.fullscreen = false;
        Resolutions list = getResolutions(gameData, windowed);
        Button* modeButton = rowAt(modeRow);
        modeButton->setEnabled(list.list.size() > 1);
        if (list.list.size() == 1) {
            // No window size fits this display: only full screen is left.
            modeButton->properties.index = 1;
            modeButton->refresh(false, false);
            pendingVideo.fullscreen = true;
        }
        if (pendingVideo.fullscreen) {
            list = getResolutions(gameData, pendingVideo);
        }
        const bool several = list.list.size() > 1;
        showResolutions(std::move(list), !pendingVideo.fullscreen && several);
        takeShownSize();
        refreshScale();
    };
    appendRow(page, std::move(display), &texts.display, 80.0f, false, s);

    Button::Properties resolution(resolutions.list, nullptr, page);
    resolution.index = resolutions.selected;
    resolution.enabled = !shown.fullscreen;
    resolution.onChange = [this, refreshApply, refreshScale](const std::string& text) {
        const vn::Vector2<int> size = parseResolution(text);
        pendingVideo.x = size.x;
        pendingVideo.y = size.y;
        refreshApply();
        refreshScale();
    };
    appendRow(page, std::move(resolution), &texts.resolution, 80.0f, false, s);

    Button::Properties scale({"50%", "100%"}, nullptr, page);
    scale.index = data.halfResolution ? 0 : 1;
    scale.enabled = isWide(getCore(), pendingVideo);
    scale.onChange = [this, refreshApply](const std::string& text) {
        pendingVideo.lowResolution = text == "50%";
        refreshApply();
    };
    appendRow(page, std::move(scale), &texts.resolutionScale, 80.0f, false, s);

    Button::Properties vsync({texts.off, texts.on}, nullptr, page);
    vsync.index = stored.vsync ? 1 : 0;
    vsync.onChange = [this, rowAt](const std::string& text) {
        VideoSettings& settings = gameData->config.video;
        const bool on = text == gameData->texts.menu.on;
        settings.vsync = on;
        pendingVideo.vsync = on;
        // The limit after v-sync: the core chooses its stepping when the limit is set.
        getCore()->setVsyncEnabled(on);
        getCore()->setFramerateLimit(settings.framerate);
        Button* frameRate = rowAt(frameRateRow);
        frameRate->properties.index = getFrameRateIndex(on, settings.framerate);
        frameRate->setEnabled(!on);
        frameRate->refresh(false, false);
    };
    appendRow(page, std::move(vsync), &texts.vsync, 80.0f, false, s);

    std::vector<std::string> frameRates = frameRateTexts;
    frameRates.push_back(texts.unlimited);
    Button::Properties frameRate(std::move(frameRates), nullptr, page);
    frameRate.index = getFrameRateIndex(stored.vsync, stored.framerate);
    frameRate.enabled = !stored.vsync;
    frameRate.onChange = [this](const std::string& text) {
        const int limit = getFrameRateLimit(text);
        gameData->config.video.framerate = limit;
        pendingVideo.framerate = limit;
        getCore()->setFramerateLimit(limit);
    };
    appendRow(page, std::move(frameRate), &texts.frameRate, 80.0f, false, s);

    Button::Properties brightness(texts.brightnessLabels, nullptr, page);
    brightness.index = std::clamp(stored.gamma + 10, 0, 20);
    brightness.onChange = [this](const std::string& text) {
        const int step = getBrightnessStep(gameData->texts.menu.brightnessLabels, text);
        if (vn::Renderer* renderer = getCore()->getRenderer()) {
            renderer->setGamma(getGammaForStep(step));
        }
        gameData->config.video.gamma = step;
        pendingVideo.gamma = step;
    };
    appendRow(page, std::move(brightness), &texts.brightness, 80.0f, false, s);

    Button::Properties camera({texts.camera2D, texts.camera3D}, nullptr, page);
    camera.index = stored.camera ? 1 : 0;
    camera.onChange = [this](const std::string& text) {
        const bool threeD = text == gameData->texts.menu.camera3D;
        gameData->config.video.camera = threeD;
        pendingVideo.camera = threeD;
    };
    appendRow(page, std::move(camera), &texts.camera, 70.0f, false, s);

    Button::Properties apply({texts.apply}, nullptr, page);
    apply.onSelect = [this] {
        GameData& game = *gameData;
        // The live rows have already changed the stored block.
        game.config.video = withRestartOptions(game.config.video, pendingVideo);
        game.config.save(true);
        game.restartRequested = true;
        game.returnTo = "Video";
        getCore()->exit();
    };
    appendRow(page, std::move(apply), nullptr, 0.0f, false, s);

    addBackButton(this, page);

    page->setOnActive([this, rowAt, displays](bool active) {
        GameData& game = *gameData;
        if (!active) {
            // The live options are kept; the frame after the file writes draws nothing.
            game.config.save(true);
            getCore()->skipFrames = 1;
            return;
        }
        // The window the player sees, with the live options stored.
        pendingVideo = game.windowSettings();
        VideoSettings windowed = pendingVideo;
        windowed.fullscreen = false;
        Resolutions list = getResolutions(gameData, windowed);
        rowAt(modeRow)->properties.enabled = list.list.size() > 1;
        if (pendingVideo.fullscreen) {
            list = getResolutions(gameData, pendingVideo);
        }
        const bool several = list.list.size() > 1;
        Button* resolution = rowAt(resolutionRow);
        resolution->properties.options = std::move(list.list);
        resolution->properties.index = list.selected;
        resolution->properties.enabled = !pendingVideo.fullscreen && several;
        rowAt(modeRow)->properties.index = pendingVideo.fullscreen ? 1 : 0;

        Button* display = rowAt(displayRow);
        display->properties.index =
            displays > 1 && pendingVideo.display < displays ? pendingVideo.display : 0;
        display->properties.enabled = display->properties.options.size() > 1;

        Button* scale = rowAt(scaleRow);
        scale->properties.enabled = isWide(getCore(), pendingVideo);
        scale->properties.index = game.halfResolution ? 0 : 1;

        rowAt(vsyncRow)->properties.index = pendingVideo.vsync ? 1 : 0;
        Button* frameRate = rowAt(frameRateRow);
        frameRate->properties.enabled = !pendingVideo.vsync;
        frameRate->properties.index = getFrameRateIndex(pendingVideo.vsync, pendingVideo.framerate);
        rowAt(cameraRow)->properties.index = game.config.video.camera ? 1 : 0;
        rowAt(applyRow)->properties.enabled = false;
    });
}

} // namespace scenes
