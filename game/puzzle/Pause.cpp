/*
 * Builds the pause overlay and runs its page navigation. The constructor centres the submenus,
 * makes a grey backdrop that starts transparent and hidden, and hooks the cancel and pause events.
 * It then creates every page with its parent page and the row index to highlight on return, and
 * fills each page with rows. setEnabled opens and closes the overlay: it fades the backdrop, stops
 * or resumes the host scene and moves the audio "Fade" parameter. showSubmenu and goBack switch
 * pages and keep current pointing at the page on show.
 */
#include "game/puzzle/Pause.h"

#include "game/menus/Button.h"
#include "game/menus/Submenu.h"
#include "game/menus/options/MenuRows.h"
#include "game/menus/options/OptionSubmenus.h"
#include "game/puzzle/PauseHost.h"
#include "game/shell/GameData.h"
#include "game/shell/SaveFailure.h"
#include "game/shell/input/GameEvents.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr int fadeTag = 1;

// The Frame Rate row's option for the settings: Unlimited while v-sync is on.
int frameRateIndex(const Config& config) {
    if (config.video.vsync) {
        return 2;
    }
    // When v-sync is off, 30 maps to 0, 60 maps to 1, and anything else, such as 0 or 144, maps to
    // 2.
    return config.video.framerate == 30 ? 0 : config.video.framerate == 60 ? 1 : 2;
}

// A row of one text, opening target (may be null), appended to the page.
Button* addRow(Submenu* page, const std::string& text, Submenu* target) {
    auto* button = page->getScene()->create<Button>(static_cast<vn::Node*>(page), 0,
                                                    Button::Properties({text}, target, page));
    // Rows join the page's button list in creation order, and the return indices count rows in
    // that order.
    page->buttons.push_back(button);
    return button;
}

Button* addRow(Submenu* page, Button::Properties properties) {
    auto* button =
        page->getScene()->create<Button>(static_cast<vn::Node*>(page), 0, std::move(properties));
    page->buttons.push_back(button);
    return button;
}

} // namespace

Pause::Pause(vn::Node* parent, int z)
    : vn::Node(parent, z), gameData(static_cast<GameData*>(getCore()->getUserData())) {
    gameData->submenuCenter = gameData->resolution.x * 0.5f;
    gameData->submenuBackgroundCenter = gameData->resolution.x * 0.5f;

    vn::Scene* scene = getScene();
    backdrop =
        scene->create<vn::Sprite>(std::string("#Point.png"), static_cast<vn::Node*>(this), 0);
    backdrop->set3D(false);
    backdrop->setColor({80, 80, 80, 255});
    backdrop->setOpacity(0.0f);
    // Hidden until the first open. setEnabled shows the node and hides it again after a close.
    vn::Node::setVisible(false);

    initializeEvents();

    // Each page gets its parent and the index of the parent's row that leads to it. On main, Skip
    // is row 2, Options row 3 and Quit Game row 4. On options, Audio is row 0, Controls row 1 and
    // Video row 2.
    const auto page = [this, scene](Submenu* previous, int returnIndex) {
        return scene->create<Submenu>(static_cast<vn::Node*>(this), 0, previous, returnIndex);
    };
    mainSubmenu = page(nullptr, -1);
    quitSubmenu = page(mainSubmenu, 4);
    skipSubmenu = page(mainSubmenu, 2);
    optionsSubmenu = page(mainSubmenu, 3);
    audioSubmenu = page(optionsSubmenu, 0);
    controlsSubmenu = page(optionsSubmenu, 1);
    legendSubmenu = page(controlsSubmenu, 1);
    videoSubmenu = page(optionsSubmenu, 2);

    // Pages are filled only after all of them exist, because rows name their target pages.
    initializeMain();
    initializeOptions();
    initializeSkip();
    initializeQuit();
    initializeVideo();
    initializeAudioSubmenu(host(), audioSubmenu);
    initializeControlsSubmenu(host(), controlsSubmenu, legendSubmenu);
}

void Pause::initializeEvents() {
    gameEvents::cancel(getCore())->attach(this, &Pause::onCancel);
    gameEvents::pause(getCore())->attach(this, &Pause::onPause);
}

bool Pause::takesInput() const {
    // The 0.125 threshold keeps input off while a page is still mostly faded in or out.
    return enabled && current != nullptr && current->getOpacity() > 0.125f;
}

bool Pause::onCancel() {
    if (takesInput()) {
        goBack();
    }
    return true;
}

bool Pause::onPause() {
    if (!takesInput()) {
        return true;
    }
    // With a pad, Pause closes the overlay from any page. With keys or mouse it walks back one
    // page, as Cancel does.
    if (gameData->controls == Controls::Gamepad) {
        setEnabled(false);
    } else {
        goBack();
    }
    return true;
}

void Pause::goBack() {
    // A page without a parent also closes the overlay.
    if (current == mainSubmenu || current->previous == nullptr) {
        setEnabled(false);
    } else {
        showSubmenu(current->previous, true);
    }
}

void Pause::setEnabled(bool open) {
    // Opening is refused while the backdrop is still above 0.01 opacity from a previous close, so
    // a reopen cannot start over an unfinished close fade.
    if (enabled == open || (open && backdrop->getOpacity() > 0.01f)) {
        return;
    }
    // The falling-block sound is paused while the overlay is open and unpaused when it closes.
    gameData->audio.pauseExclusive(Sound::BlockFall, open);
    getCore()->getScheduler()->schedule([this, open] { enabled = open; }, 0.01f, 0, "Pause", this,
                                        0.0f);

    // The backdrop fade and the node's queued hide share fadeTag. Stopping it here cancels
    // whichever of the two an earlier toggle left running.
    stopTween(fadeTag);
    backdrop->stopTween(fadeTag);
    backdrop->play(
        new vn::Group(true,
                      vn::tweens::Fade::to(backdrop, open ? 1.0f : 0.0f, 0.75f, vn::ease::sine),
                      vn::tweens::call(
                          [this, open](void*) {
                              if (open && onToggle) {
                                  onToggle(true);
                              }
                          },
                          nullptr)),
        fadeTag);
    if (open) {
        current = mainSubmenu;
        // Opening always starts on the main page, whatever page was on show at the last close.
        mainSubmenu->setActive(true, 1, true, -1, 0.325f, 1.0f, 1.0f);
        vn::Node::setVisible(true);
    } else {
        if (onToggle) {
            onToggle(false);
        }
        if (current != nullptr) {
            // The page on show leaves with sound 2 before current is cleared, so takesInput is
            // false from here on.
            leaveCurrent(2);
        }
        current = nullptr;
        // The hide is queued under fadeTag, so an open that comes before it runs stops it above.
        play(new vn::Group(
                 false, vn::tweens::call([this](void*) { vn::Node::setVisible(false); }, nullptr),
                 0.75f),
             fadeTag);
    }

    PauseHost* scene = host();
    if (scene != nullptr) {
        scene->setRunning(!open);
    }
    // The Fade parameter goes to 0.5 while open. On close it goes to 0.625 if the scene shows a
    // highlight and to 1.0 otherwise, over 0.75 s in each case.
    const float fade = open ? 0.5f : scene != nullptr && scene->isHighlightShown() ? 0.625f : 1.0f;
    gameData->audio.updateParameter(getScene(), Parameter::Fade, fade, 0.75f, 0.0f);
}

void Pause::showSubmenu(Submenu* target, bool back) {
    if (target == nullptr) {
        return;
    }
    if (back) {
        // The leaving page's returnIndex tells the parent which row to highlight. For example,
        // backing out of options highlights row 3 on main.
        target->setActive(true, 2, true, current != nullptr ? current->returnIndex : -1, 0.4f, 1.0f,
                          1.0f);
    } else {
        target->setActive(true, 1, true, -1, 0.4f, 1.0f, 1.0f);
    }
    // The current page is only deactivated when it is not the target, so showing the page already
    // on show just reactivates it.
    if (current != nullptr && current != target) {
        current->setActive(false, 0, true, -1, 0.4f, 1.0f, 1.0f);
    }
    current = target;
}

void Pause::leaveCurrent(int sound) {
    current->setActive(false, sound, true, -1, 0.4f, 1.0f, 1.0f);
}

void Pause::stopFallingBlock() {
    gameData->audio.stopExclusive(Sound::BlockFall);
}

PauseHost* Pause::host() const {
    // Null when the scene does not implement PauseHost. Callers in this file that call through it
    // check for null first.
    return dynamic_cast<PauseHost*>(getScene());
}

void PauseHost::showPage(Submenu* target, bool back) {
    // Page switches from the shared option rows travel through the scene to its overlay, and are
    // dropped while it has none.
    if (Pause* pause = getPause()) {
        pause->showSubmenu(target, back);
    }
}

void Pause::initializeMain() {
    const Texts& texts = gameData->texts;
    const Stats& stats = gameData->stats;
    const int level = gameData->currentLevel;
    const bool known = level >= 1 && level <= Stats::levelCount;
    // The last level of a chapter whose ending has not been seen yet.
    const bool chapterEnd = known && level % 20 == 0 &&
                            (stats.chapters[static_cast<std::size_t>((level - 1) / 20)] &
                             Stats::chapterEndingSeen) == 0;
    // The state of the next level; 0 (locked) after the last one.
    const int next = known && level < Stats::levelCount
                         ? stats.levels[static_cast<std::size_t>(level)]
                         : Stats::levelLocked;
    const bool firstUnsolved = level == 1 && stats.levels[0] != Stats::levelSolved &&
                               stats.levels[0] != Stats::levelSolvedWithStar;

    addRow(mainSubmenu, texts.pause.resume, nullptr)->properties.onSelect = [this] {
        setEnabled(false);
    };

    Button* restart = addRow(mainSubmenu, texts.pause.restart, nullptr);
    restart->properties.onSelect = [this] {
        leaveCurrent(1);
        stopFallingBlock();
        if (PauseHost* scene = host()) {
            scene->restart();
        }
    };

    Button* skip = addRow(mainSubmenu, texts.pause.skip, nullptr);
    // Skip needs all of these: not the last level, not a chapter end whose ending is unseen, a
    // token left or the next level already open, and not level 1 before its first solve. For
    // example, level 7 with 0 tokens and level 8 locked is disabled.
    skip->properties.enabled = level != Stats::levelCount && !chapterEnd &&
                               (stats.skips > 0 || next != Stats::levelLocked) && !firstUnsolved;
    skip->properties.onSelect = [this, next] {
        // An open next level is entered at once. A locked one asks for confirmation on the skip
        // page.
        if (next != Stats::levelLocked) {
            stopFallingBlock();
            if (PauseHost* scene = host()) {
                scene->nextLevel();
            }
            leaveCurrent(1);
            return;
        }
        // Main leaves with sound 0 and the skip page enters with sound 1, the same switch
        // showSubmenu(skipSubmenu, false) makes.
        skipSubmenu->setActive(true, 1, true, -1, 0.4f, 1.0f, 1.0f);
        leaveCurrent(0);
        current = skipSubmenu;
    };

    addRow(mainSubmenu, texts.menu.options, optionsSubmenu);
    addRow(mainSubmenu, texts.menu.quitGame, quitSubmenu);

    // Restart is re-checked each time the main page becomes active, and is enabled only once the
    // scene reports a move.
    mainSubmenu->setOnActive([this, restart](bool active) {
        if (active) {
            const PauseHost* scene = host();
            restart->properties.enabled = scene != nullptr && scene->hasMoved();
        }
    });
}

void Pause::initializeSkip() {
    const Texts& texts = gameData->texts;
    const float s = gameData->scale;

    std::string tokens = texts.pause.skipTokensLeft;
    // The first '#' in the text becomes the token count, so "# left" with 3 tokens reads "3 left".
    if (const auto mark = tokens.find('#'); mark != std::string::npos) {
        tokens.replace(mark, 1, std::to_string(gameData->stats.skips));
    }
    auto* caption = getScene()->create<vn::Label>(
        tokens, gameData->fontName, static_cast<unsigned>(static_cast<int>(s * 24.0f)),
        static_cast<vn::Node*>(skipSubmenu), 0);
    caption->setAnchor({0.5f, 0.5f}, true);

    Button::Properties heading({texts.menu.areYouSure}, nullptr, skipSubmenu);
    // The question is a disabled row that carries the token caption as its header, drawn in the
    // default colour rather than a greyed one.
    heading.enabled = false;
    heading.disabledColor = vn::Color();
    heading.header = caption;
    heading.headerOffset = -54.0f * s;
    heading.spacing = 70.0f * s;
    addRow(skipSubmenu, std::move(heading));

    addRow(skipSubmenu, texts.menu.yes, nullptr)->properties.onSelect = [this] {
        leaveCurrent(1);
        stopFallingBlock();
        if (PauseHost* scene = host()) {
            scene->nextLevel();
        }
    };
    addRow(skipSubmenu, texts.menu.no, nullptr)->properties.onSelect = [this] {
        // No returns to main and highlights Skip, which is the skip page's returnIndex 2.
        mainSubmenu->setActive(true, 2, true, current->returnIndex, 0.4f, 1.0f, 1.0f);
        leaveCurrent(0);
        current = mainSubmenu;
    };
}

void Pause::initializeOptions() {
    const Texts& texts = gameData->texts;
    addRow(optionsSubmenu, texts.menu.audio, audioSubmenu);
    addRow(optionsSubmenu, texts.menu.controls, controlsSubmenu);
    addRow(optionsSubmenu, texts.menu.video, videoSubmenu)->properties.spacing =
        36.0f * gameData->scale;
    addBackButton(host(), optionsSubmenu);
}

void Pause::initializeQuit() {
    const Texts& texts = gameData->texts;
    addRow(quitSubmenu, texts.pause.quitToMainMenu, nullptr)->properties.onSelect = [this] {
        vn::Scene* scene = getScene();
        if (scene->getChild("TransitionIn") != nullptr) {
            return;
        }
        // Clears the per-level failures, time and particles so that the level's next start counts
        // from zero.
        gameData->savedParticles.clear();
        gameData->levelParticles = 0;
        gameData->failures = 0;
        gameData->levelTime = 0.0f;
        leaveCurrent(1);
        gameData->audio.updateParameter(scene, Parameter::Fade, 0.0f, 1.25f, 0.0f);
        // These audio parameters ramp over 1.25 s, alongside the menu transition's timings.
        gameData->audio.updateParameter(scene, Parameter::Turns, 100.0f, 1.25f, 0.0f);
        gameData->audio.updateParameter(scene, Parameter::LevelRevealProgress, 1.0f, 0.01f, 0.0f);
        stopFallingBlock();
        gameData->stats.save(true);
        if (PauseHost* game = host()) {
            game->openMenu(0.375f, 1.0f, 1.0f);
        }
    };
    Button* desktop = addRow(quitSubmenu, texts.pause.quitToDesktop, nullptr);
    desktop->properties.spacing = 36.0f * gameData->scale;
    desktop->properties.onSelect = [this] {
        noteGameEnding();
        // Quitting to the menu saves with true, while quitting to the desktop saves with false and
        // then exits the core.
        gameData->stats.save(false);
        getCore()->exit();
    };
    addBackButton(host(), quitSubmenu);
}

void Pause::initializeVideo() {
    const Texts& texts = gameData->texts;
    Config& config = gameData->config;
    const float s = gameData->scale;
    vn::Core* core = getCore();

    const auto optionRow = [this, s](const std::string& caption, Button::Properties properties,
                                     float spacing) {
        // Each option row gets a caption 54 scaled units above it and a scaled spacing. At scale
        // 1.5, a spacing of 80 becomes 120.
        properties.header = makeCaption(videoSubmenu, caption);
        properties.headerOffset = -54.0f * s;
        properties.spacing = spacing * s;
        return addRow(videoSubmenu, std::move(properties));
    };

    Button::Properties brightness(texts.menu.brightnessLabels, nullptr, videoSubmenu);
    // Gamma steps -10 to 10 map to label indices 0 to 20, so gamma 0 selects label 10.
    brightness.index = config.video.gamma + 10;
    brightness.onChange = [this, core](const std::string& text) {
        const auto& labels = gameData->texts.menu.brightnessLabels;
        const auto found = std::find(labels.begin(), labels.end(), text);
        // The chosen label's position turns back into a step. An unknown text reads as position 0,
        // which is step -10.
        const int position = found != labels.end() ? static_cast<int>(found - labels.begin()) : 0;
        const int step = std::clamp(position - 10, -10, 10);
        if (vn::Renderer* renderer = core->getRenderer()) {
            renderer->setGamma(getGammaForStep(step));
        }
        gameData->config.video.gamma = step;
    };
    optionRow(texts.menu.brightness, std::move(brightness), 80.0f);

    Button::Properties camera({texts.menu.camera2D, texts.menu.camera3D}, nullptr, videoSubmenu);
    camera.index = config.video.camera ? 1 : 0;
    camera.onChange = [this](const std::string& text) {
        gameData->config.video.camera = text == gameData->texts.menu.camera3D;
        PauseHost* scene = host();
        if (scene == nullptr) {
            return;
        }
        const vn::Vector2<float> centre = gameData->resolution * 0.5f;
        // Switching to 2D slowly returns the tilt point to the centre. Both modes then tilt
        // towards the centre at strength 1.
        if (!gameData->config.video.camera) {
            scene->setParallaxPoint(centre, true);
        }
        scene->updateParallax(centre, 1.0f);
    };
    optionRow(texts.menu.camera, std::move(camera), 80.0f);

    Button::Properties frameRate({"30 FPS", "60 FPS", texts.menu.unlimited}, nullptr, videoSubmenu);
    frameRate.index = frameRateIndex(config);
    frameRate.enabled = !config.video.vsync;
    frameRate.onChange = [this, core](const std::string& text) {
        // Any text other than the two fixed labels means Unlimited, which is stored as 0.
        gameData->config.video.framerate = text == "30 FPS" ? 30 : text == "60 FPS" ? 60 : 0;
        core->setFramerateLimit(gameData->config.video.framerate);
    };
    Button* frameRateRow = optionRow(texts.menu.frameRate, std::move(frameRate), 81.0f);

    Button::Properties vsync({texts.menu.off, texts.menu.on}, nullptr, videoSubmenu);
    vsync.index = config.video.vsync ? 1 : 0;
    vsync.onChange = [this, core, frameRateRow](const std::string& text) {
        Config& settings = gameData->config;
        settings.video.vsync = text == gameData->texts.menu.on;
        core->setVsyncEnabled(settings.video.vsync);
        // After v-sync changes, the stored limit is re-applied and the row's index recomputed.
        // Turning v-sync on shows Unlimited and disables the row; turning it off shows 30 or 60
        // again.
        core->setFramerateLimit(settings.video.framerate);
        frameRateRow->properties.index = frameRateIndex(settings);
        frameRateRow->setEnabled(!settings.video.vsync);
        frameRateRow->refresh(false, false);
    };
    optionRow(texts.menu.vsync, std::move(vsync), 70.0f);

    addBackButton(host(), videoSubmenu);

    videoSubmenu->setOnActive([this, core, frameRateRow](bool active) {
        if (active) {
            frameRateRow->setEnabled(!gameData->config.video.vsync);
            return;
        }
        // The config is saved only when the video page is left, not on each change.
        gameData->config.save(true);
        core->skipFrames = 1;
    });
}
