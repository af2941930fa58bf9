/*
 * Fills the audio, controls, legend and game option pages with rows whose callbacks write straight
 * into the GameData config and apply the change. Each initializer adds its rows in order, ends
 * each page with a Back row and registers an on-active callback; leaving a page saves the config
 * with config.save(true). The GameData comes from the submenu's core, so the lambdas capture that
 * pointer. host may be null, and every call on it is then skipped.
 */
#include "game/menus/options/OptionSubmenus.h"

#include "game/menus/Button.h"
#include "game/menus/PageHost.h"
#include "game/menus/Submenu.h"
#include "game/menus/options/MenuRows.h"
#include "game/shell/GameData.h"

#include <algorithm>
#include <array>
#include <string>
#include <utility>
#include <vector>

namespace {

// Spacing below an option row: kind 0 and kind 1.
constexpr float shortSpacing = 70.0f;
constexpr float longSpacing = 80.0f;

// Highlight colours for the marked part of the A and B button texts on the legend page.
const vn::Color padGreen{60, 235, 80, 255};
const vn::Color padRed{255, 60, 60, 255};

// Mutes or unmutes all sound through the sound layer's master channel group.
void setMuted(Audio& audio, bool muted) {
    // setMute runs only when audio is available, the system exists and it hands back a master
    // group; otherwise only config.mute changes.
    platform::studio::ChannelGroup* master = nullptr;
    if (audio.available && audio.system != nullptr &&
        audio.system->getMasterChannelGroup(&master) == platform::studio::Result::Ok &&
        master != nullptr) {
        master->setMute(muted);
    }
}

GameData* gameDataOf(const vn::Node* node) {
    return static_cast<GameData*>(node->getCore()->getUserData());
}

// "0%" to "100%" in steps of 5.
const std::vector<std::string>& percentTexts() {
    // Built once, on first call: 21 texts, so a volume v maps to index v x 20, and 0.75 gives 15,
    // "75%".
    static const std::vector<std::string> texts = [] {
        std::vector<std::string> list;
        for (int percent = 0; percent <= 100; percent += 5) {
            list.push_back(std::to_string(percent) + "%");
        }
        return list;
    }();
    return texts;
}

// An option row with a caption, appended to the submenu.
Button* addOptionRow(Submenu* submenu, const std::string& caption, Button::Properties properties,
                     float spacing) {
    // Like addLabelButton's rows, but the spacing is passed in and the properties keep their own
    // choices; the caption offset is -54 x scale.
    const float s = gameDataOf(submenu)->scale;
    properties.header = makeCaption(submenu, caption);
    properties.headerOffset = -54.0f * s;
    properties.spacing = spacing * s;
    auto* button = submenu->getScene()->create<Button>(static_cast<vn::Node*>(submenu), 0,
                                                       std::move(properties));
    submenu->buttons.push_back(button);
    return button;
}

} // namespace

void initializeAudioSubmenu(PageHost* host, Submenu* submenu) {
    GameData* gameData = gameDataOf(submenu);
    const Texts& texts = gameData->texts;
    vn::Scene* scene = submenu->getScene();
    vn::Core* core = submenu->getCore();

    // Opening the page sets the Fade parameter to 1; leaving sets it to 0.5 only while the host
    // reports being over play, and otherwise leaves it as it is. Leaving also saves the config and
    // sets the core's skipFrames to 1.
    submenu->setOnActive([gameData, scene, core, host](bool active) {
        if (active) {
            gameData->audio.updateParameter(scene, Parameter::Fade, 1.0f, 0.5f, 0.0f);
            return;
        }
        if (host != nullptr && host->isOverPlay()) {
            gameData->audio.updateParameter(scene, Parameter::Fade, 0.5f, 0.5f, 0.0f);
        }
        gameData->config.save(true);
        core->skipFrames = 1;
    });

    Button::Properties music(percentTexts(), nullptr, submenu);
    // The cast truncates, so a stored volume between two steps shows the lower step.
    music.index = static_cast<int>(gameData->config.music * 20.0f);
    music.onChange = [gameData](const std::string& text) {
        gameData->config.music = parsePercent(text);
        // Both volumes are passed each time, so changing one reapplies the other as well.
        gameData->audio.setVolumes(gameData->config.music, gameData->config.sound);
    };
    addOptionRow(submenu, texts.menu.music, std::move(music), longSpacing);

    Button::Properties sound(percentTexts(), nullptr, submenu);
    sound.index = static_cast<int>(gameData->config.sound * 20.0f);
    sound.onChange = [gameData](const std::string& text) {
        gameData->config.sound = parsePercent(text);
        gameData->audio.setVolumes(gameData->config.music, gameData->config.sound);
    };
    addOptionRow(submenu, texts.menu.soundEffects, std::move(sound), longSpacing);

    Button::Properties mute({texts.menu.no, texts.menu.yes}, nullptr, submenu);
    mute.index = gameData->config.mute ? 1 : 0;
    mute.onChange = [gameData](const std::string& text) {
        // Compared with the current language's yes text, the same Texts the row's two entries were
        // taken from.
        gameData->config.mute = text == gameData->texts.menu.yes;
        setMuted(gameData->audio, gameData->config.mute);
    };
    addOptionRow(submenu, texts.menu.mute, std::move(mute), shortSpacing);

    addBackButton(host, submenu);
}

void initializeControlsSubmenu(PageHost* host, Submenu* controls, Submenu* legend) {
    GameData* gameData = gameDataOf(controls);
    const Texts& texts = gameData->texts;
    vn::Core* core = controls->getCore();

    // Index i of these five texts is vibration level i, 0 to 4.
    Button::Properties vibration({"0%", "25%", "50%", "75%", "100%"}, nullptr, controls);
    vibration.index = gameData->config.vibration;
    vibration.onChange = [gameData](const std::string& text) {
        // "25%" to "100%" give 1 to 4; "0%" and any unknown text give 0, which is why "0%" is left
        // out of this list.
        static const std::array<std::string, 4> strengths{"25%", "50%", "75%", "100%"};
        const auto found = std::find(strengths.begin(), strengths.end(), text);
        gameData->config.vibration =
            found != strengths.end() ? static_cast<int>(found - strengths.begin()) + 1 : 0;
    };
    Button* vibrationRow =
        addOptionRow(controls, texts.menu.vibration, std::move(vibration), shortSpacing);

    Button::Properties gamepad({texts.menu.gamepad}, legend, controls);
    // Made directly rather than through addOptionRow, so it has no caption or set spacing; legend
    // is the page it opens.
    auto* gamepadRow = controls->getScene()->create<Button>(static_cast<vn::Node*>(controls), 0,
                                                            std::move(gamepad));
    controls->buttons.push_back(gamepadRow);

    controls->setOnActive(
        [gameData, core, controls, legend, vibrationRow, gamepadRow](bool active) {
            // Set on each activation change so that the legend's Back row returns here with the
            // cursor on the Gamepad row, index 1 after vibration at 0.
            legend->previous = controls;
            legend->returnIndex = 1;
            // Re-evaluated each time the page opens or closes, so the row follows whether a pad is
            // bound (padIndex other than -1).
            gamepadRow->setEnabled(gameData->padIndex != -1);
            if (active) {
                vibrationRow->properties.index = gameData->config.vibration;
                return;
            }
            gameData->config.save(true);
            core->skipFrames = 1;
        });
    addBackButton(host, controls);

    const vn::Color white;
    // The legend rows get no select action, so they only show which pad control does what; the A
    // and B texts have their marked part drawn in green and red.
    addLabelButton(legend, texts.menu.move, texts.menu.leftStick, 1, nullptr, white, white);
    addLabelButton(legend, texts.menu.activate, texts.menu.buttonA, 1, nullptr, padGreen, white);
    addLabelButton(legend, texts.menu.backUndo, texts.menu.buttonB, 1, nullptr, padRed, white);
    // The last legend row uses spacing kind 0, 70 x scale, before the Back row.
    addLabelButton(legend, texts.menu.pause, texts.menu.buttonStart, 0, nullptr, white, white);
    addBackButton(host, legend);
}

void initializeGameSubmenu(PageHost* host, Submenu* submenu) {
    GameData* gameData = gameDataOf(submenu);
    const Texts& texts = gameData->texts;

    Button::Properties difficulty(texts.menu.difficultyNames, nullptr, submenu);
    difficulty.index = gameData->config.difficulty;
    difficulty.onChange = [gameData](const std::string& text) {
        const auto& names = gameData->texts.menu.difficultyNames;
        // names[0] gives 0, names[1] gives 1 and any other text 2; the config is saved at once,
        // not only when the page closes.
        int value = 2;
        if (!names.empty() && text == names[0]) {
            value = 0;
        } else if (names.size() > 1 && text == names[1]) {
            value = 1;
        }
        gameData->config.difficulty = value;
        gameData->config.save(true);
    };
    Button* difficultyRow =
        addOptionRow(submenu, texts.menu.difficulty, std::move(difficulty), longSpacing);

    Button::Properties language(texts.languageNames, nullptr, submenu);
    const auto& ids = texts.languageIds;
    const auto id = std::find(ids.begin(), ids.end(), gameData->config.language);
    // A stored language missing from languageIds shows the first language.
    language.index = id != ids.end() ? static_cast<int>(id - ids.begin()) : 0;
    language.wrap = true;
    // gameOptionsFlag decides when the row is made whether it can be used; any change then clears
    // the flag.
    language.enabled = gameData->gameOptionsFlag;
    language.onChange = [gameData, host](const std::string& text) {
        // Cleared before the lookup, so even an unknown text clears it.
        gameData->gameOptionsFlag = false;
        const auto& names = gameData->texts.languageNames;
        const auto found = std::find(names.begin(), names.end(), text);
        const auto position = static_cast<std::size_t>(found - names.begin());
        // Also guards a names list longer than languageIds, where position would index past the
        // ids.
        if (found == names.end() || position >= gameData->texts.languageIds.size()) {
            return;
        }
        // The font names are copied before texts.load so that the host receives the fonts in use
        // before the reload.
        const std::string oldFont = gameData->fontName;
        const std::string oldTitleFont = gameData->titleFontName;
        const std::string oldSecondTitleFont = gameData->secondTitleFontName;
        gameData->config.language = gameData->texts.languageIds[position];
        gameData->config.save(true);
        gameData->texts.load(gameData, gameData->config.language);
        if (host != nullptr) {
            host->onLanguageChanged(oldFont, oldTitleFont, oldSecondTitleFont);
        }
    };
    addOptionRow(submenu, texts.menu.language, std::move(language), shortSpacing);

    addBackButton(host, submenu);

    submenu->setOnActive([gameData, difficultyRow](bool active) {
        if (active) {
            // The row is given the stored difficulty and redrawn through refresh each time the
            // page opens.
            difficultyRow->properties.index = gameData->config.difficulty;
            difficultyRow->refresh(true, false);
        } else {
            gameData->config.save(true);
        }
    });
}
