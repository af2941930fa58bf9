/*
 * Sets up the menu scene and rebuilds its pages. initialize switches on the shared render targets,
 * builds the backdrop, listeners, objects and orbs, then shows either the title screen or, through
 * initializeMenu(true), every page and the first page to show. On the title screen, update later
 * calls initializeMenu(false) and runLoaded once the loader reports done. buildPages runs the page
 * builders in a fixed order, then enables the rows whose targets are built after them.
 * onLanguageChanged tears down every page's rows and runs buildPages again, and goBack and
 * endTutorial return to an earlier page.
 */
#include "game/menus/menu/Menu.h"

#include "game/menus/Button.h"
#include "game/menus/Submenu.h"
#include "game/menus/menu/MenuOrbs.h"
#include "game/menus/menu/MenuRules.h"
#include "game/menus/options/OptionSubmenus.h"
#include "game/shell/BlockSounds.h"
#include "game/shell/GameData.h"
#include "game/shell/background/Background.h"
#include "game/shell/background/Clouds.h"
#include "game/shell/input/GameEvents.h"
#include "game/shell/input/Vibration.h"
#include "game/shell/input/WaitingScenes.h"
#include "game/shell/shared/ReleaseBelow.h"
#include "game/shell/transitions/Transition.h"

#include <algorithm>

namespace {

// Tween tags the scene plays on itself.
constexpr int languageTag = 2500;

// Every Button at or below node, children before the next sibling.
void collectButtons(vn::Node* node, std::vector<Button*>& found) {
    // Depth-first: each child is tested, then its whole subtree is searched before the next
    // sibling. The node passed in is never tested itself.
    for (vn::Node* child : node->getChildren()) {
        if (auto* button = dynamic_cast<Button*>(child)) {
            found.push_back(button);
        }
        collectButtons(child, found);
    }
}

// The same depth-first walk as collectButtons, gathering every vn::Label below node.
void collectLabels(vn::Node* node, std::vector<vn::Label*>& found) {
    for (vn::Node* child : node->getChildren()) {
        if (auto* label = dynamic_cast<vn::Label*>(child)) {
            found.push_back(label);
        }
        collectLabels(child, found);
    }
}

// A row goes with its label, its header and its side sprites.
void removeButtons(vn::Node* node) {
    // Every button is gathered before anything is detached, so the walk never runs over children
    // that are already being removed.
    std::vector<Button*> buttons;
    collectButtons(node, buttons);
    for (Button* button : buttons) {
        // The header and the non-null side sprites are detached on their own, before the button's
        // children and the button itself.
        if (vn::Node* header = button->properties.header) {
            header->detachSelf(true);
        }
        for (vn::Sprite* side : button->sideSprites) {
            if (side != nullptr) {
                side->detachSelf(true);
            }
        }
        button->detachAll();
        button->detachSelf(true);
    }
}

} // namespace

void addNewBadge(scenes::Menu* menu, Button::Properties& properties) {
    const GameData& data = *menu->gameData;
    const float s = data.scale;
    // The font size is truncated toward zero: at scale 1.25 the label gets 27 (from 27.5), and the
    // header offset is -60.
    auto* badge = menu->create<vn::Label>(data.texts.menu.newBadge, data.fontName,
                                          static_cast<unsigned>(22.0f * s), menu->getCore());
    badge->setAnchor({0.5f, 0.5f}, true);
    properties.header = badge;
    properties.headerStyle = 1;
    properties.headerOffset = -48.0f * s;
}

namespace scenes {

Menu::Menu(vn::Core* core)
    : vn::Scene(core), gameData(static_cast<GameData*>(core->getUserData())) {
    background.kind = BackgroundKind::Menu;
}

Menu::~Menu() {
    // join only when joinable: destroying a joinable std::thread calls std::terminate, and joining
    // one that is not joinable throws.
    if (loader.joinable()) {
        loader.join();
    }
}

vn::RenderTexture* Menu::renderTarget(int index) const {
    return gameData->renderTargetAt(index);
}

bool Menu::hasRows(const Submenu* page) {
    // A null page counts as having no rows, so a page not yet created is treated like an empty
    // one.
    return page != nullptr && !page->buttons.empty();
}

void Menu::initialize() {
    GameData& data = *gameData;
    vn::Core* core = getCore();
    // Only these six targets are switched on here, and a null target is skipped; targets 3 and 4
    // are toggled by blurPass.
    for (int index : {0, 7, 1, 5, 2, 8}) {
        if (vn::RenderTexture* target = renderTarget(index)) {
            target->active = true;
        }
    }
    vibrate(core, &stopVibration, 0.0f);
    vn::Renderer* renderer = core->getRenderer();
    renderer->setProjectionOffset({-0.325f, 0.0f});
    // The gradient texture is dropped once after the intro, and the flag is cleared so later menus
    // leave it alone.
    if (data.introPlayed) {
        data.introPlayed = false;
        core->getAssetManager()->remove<vn::Texture>("@Textures/Gradient.ktx");
    }
    // This is derived from the offset set just above: (-0.325 + 0.5) × width, so 0.175 × 1920 =
    // 336 on a 1920-wide screen.
    data.submenuCenter = (renderer->getProjectionOffset().x + 0.5f) * data.resolution.x;
    data.gameSceneFlag = false;
    // Block sounds still queued by the previous scene are dropped.
    queuedBlockSounds().clear();
    static_cast<void>(loadBackground(-1, core, false));

    // Only the "Start" marker gives the title screen, where the scenery hangs from a centred,
    // screen-sized "Output" node; otherwise it hangs from the scene itself.
    const bool title = data.returnTo == "Start";
    if (title) {
        output = create<vn::Node>(this, 0);
        output->setAnchor({0.5f, 0.5f});
        output->setName("Output");
        output->setPosition(data.resolution * 0.5f);
        output->setSize(data.resolution);
    } else {
        output = this;
    }
    // The title screen's key hands over to startLoading.
    waitingScenes().leaveStartScreen = [](vn::Scene* current) {
        // The handler checks the current scene's type, so a call while another scene is current
        // does nothing.
        if (auto* menu = dynamic_cast<Menu*>(current)) {
            menu->startLoading();
        }
    };

    // Order matters: initializeBackdrop sets output's background, cloudsBack and orbLayers,
    // initializeObjects creates cloudsFront, and initializeParticles places orbs on those layers.
    initializeBackdrop();
    initializeEvents();
    initializeObjects();

    // The track is started only when another one is playing, so moving between menu scenes keeps
    // the menu music going.
    if (data.audio.available && data.audio.music != Music::Menu) {
        data.audio.playMusic(Music::Menu); // from 4:00 unless on the title screen
    }
    if (title) {
        initializeStart();
        // On the title screen Fade gets 0.625; off it, initializeMenu(true) sets 1.0 instead.
        data.audio.updateParameter(this, Parameter::Fade, 0.625f, 0.01f, 0.0f);
    }
    initializeParticles();
    if (!title) {
        // Off the title screen the pages are built and opened now; on it, update builds them after
        // the loader is done.
        initializeMenu(true);
    }

    // Both cloud layers are spread in proportion to the widest main-menu row plus 160 × scale. At
    // scale 1 with a widest row of 400, width is 560, putting cloudsBack at 210 and cloudsFront at
    // 350. While mainSubmenu is null, only the base counts.
    float width = 160.0f * data.scale;
    if (mainSubmenu != nullptr) {
        float widest = 0.0f;
        for (Button* row : mainSubmenu->buttons) {
            widest = std::max(widest, row->getMaxWidth());
        }
        width += widest;
    }
    cloudsBack->setPosition(vn::Axis::X, 0.375f * width);
    cloudsFront->setPosition(vn::Axis::X, 0.625f * width);
}

void Menu::initializeEvents() {
    vn::Core* core = getCore();
    // Both listeners pass on goBack's result, which is false only when a previous page was
    // actually opened.
    gameEvents::cancel(core)->attach(this, [this]() { return goBack(); });
    gameEvents::pause(core)->attach(this, [this]() {
        // With a gamepad, Pause returns true without going back, so only Cancel goes back.
        if (gameData->controls == Controls::Gamepad) {
            return true;
        }
        return goBack();
    });
    core->getEventDispatcher()->update.attach(this, &Menu::update);
}

bool Menu::goBack() {
    // Back does nothing until the first page has opened, while the album holds it, without a
    // current page, or while the page has faded to 0.125 opacity or less.
    if (!ready || !backAllowed || currentSubmenu == nullptr ||
        currentSubmenu->getOpacity() <= 0.125f) {
        return true;
    }
    // Opens the current page's previous page as a back move, after 0.4 s at speed 1.
    openSubmenu(0.4f, currentSubmenu->previous, true, 1.0f, false);
    return false;
}

bool Menu::update(float step) {
    // While the blur passes run, both the loader hand-over and the backdrop update wait, so the
    // orbs and the focus stand still for those frames.
    if (blurring) {
        return true;
    }
    // isLoaded is asked only while the menu waits for the loader. initializeMenu(false) then
    // builds the pages without opening one, and runLoaded takes over from the title screen.
    if (gameData->menuStartWaiting && isLoaded()) {
        initializeMenu(false);
        runLoaded();
    }
    updateBackdrop(step);
    return true;
}

Submenu* Menu::findFirstPage(int* row) const {
    const ReturnPoint point =
        findReturnPoint(gameData->returnTo, fromCredits, gameData->stats.last);
    *row = point.row;
    switch (point.page) {
    case MenuPage::Play:
        return playSubmenu;
    case MenuPage::Extras:
        return extrasSubmenu;
    case MenuPage::Video:
        // The video page and the closing screen are chosen only when they exist: the video page
        // with rows, the closing screen with a "Demo" child. Otherwise they fall through to the
        // main menu.
        if (hasRows(videoSubmenu)) {
            return videoSubmenu;
        }
        break;
    case MenuPage::Demo:
        if (getChild("Demo") != nullptr) {
            return demoSubmenu;
        }
        break;
    case MenuPage::Stage:
        return stagePages[static_cast<std::size_t>(point.stage)];
    case MenuPage::Title:
    case MenuPage::Main:
        break;
    }
    // The main menu, also for the pages of parts not in the build.
    *row = -1;
    return mainSubmenu;
}

void Menu::buildPages() {
    // The audio, controls and game option pages are filled by free functions after
    // initializeOptions, and their page pointers are passed in.
    initializeConfirmation();
    initializeDemoScreen();
    initializeTutorials();
    initializeStats();
    initializePlay();
    initializeExtras();
    initializeMain();
    initializeDifficulty();
    initializeStages();
    initializeAlbum();
    initializeOptions();
    initializeAudioSubmenu(this, audioSubmenu);
    initializeControlsSubmenu(this, controlsSubmenu, controlsDetailSubmenu);
    initializeGameSubmenu(this, gameSubmenu);
    initializeVideo();
    // The album is built after the main menu: its row opens once the album exists.
    for (Button* row : mainSubmenu->buttons) {
        // Rows leading to albumSubmenu are enabled only when initializeAlbum has added an "Album"
        // child.
        if (row->properties.target == albumSubmenu) {
            row->properties.enabled = getChild("Album") != nullptr;
        }
    }
    // The video page is built last: its row on the options page opens once it has rows.
    constexpr std::size_t videoRow = 3;
    // Row 3 of the options page is taken as the video row; the size check keeps a shorter options
    // page from being indexed past its end.
    if (optionsSubmenu->buttons.size() > videoRow) {
        optionsSubmenu->buttons[videoRow]->properties.enabled = hasRows(videoSubmenu);
    }
}

void Menu::initializeMenu(bool first) {
    GameData& data = *gameData;
    initializeSubmenus();
    buildPages();

    // row stays -1 unless this is the first opening, so the rebuild after loading selects no
    // particular row.
    int row = -1;
    if (first) {
        // From here on goBack may act.
        ready = true;
        data.audio.updateParameter(this, Parameter::Fade, 1.0f, 1.25f, 0.0f);
        currentSubmenu = findFirstPage(&row);
        // When the closing screen is the first page, it is prepared with origin 0 and no last-row
        // action. It gets no previous page and return index -1, so back has nowhere to go from it.
        if (currentSubmenu == demoSubmenu) {
            static_cast<void>(prepareDemoScreen(0, {}));
            demoSubmenu->previous = nullptr;
            demoSubmenu->returnIndex = -1;
            demoShown = true;
        }
        if (data.gammaProgram != nullptr) {
            // The gamma strength goes from the 1.0 that initializeBackdrop set to 1.3, the value
            // restoreAfterBlur also uses.
            data.gammaProgram->setUniform("amount", 1.3f);
        }
    }
    // Without a current page nothing is opened or recoloured, and returnTo keeps its value.
    if (currentSubmenu == nullptr) {
        return;
    }
    fromCredits = false;
    Submenu* page = currentSubmenu;
    // The video page opens at once instead of through the delayed tween. A quad at z 1000 covers
    // the screen and is removed after 0.05 s.
    if (page == videoSubmenu) {
        page->setActive(true, 0, false, row, 0.4f, 1.0f, 1.0f);
        updateSubmenuBackground(false, page, 0.0f, false, 1.0f, 0.0f, true);
        vn::Quad* cover = addScreenQuad(this, 1000, 1.0f, false, nullptr);
        cover->play(new vn::Group(true, vn::tweens::removeSelf(cover), 0.05f), 0);
    } else {
        // The first opening is slower: setActive gets 0.25/t and t, so about 0.18 and 1.375 the
        // first time, and 0.25 and 1 on the rebuild after loading. The call runs after the group's
        // 0.1125.
        const float t = first ? 1.375f : 1.0f;
        play(new vn::Group(true,
                           vn::tweens::call(
                               [this, page, row, t](void*) {
                                   page->setActive(true, 0, true, row, 0.25f / t, t, 1.0f);
                                   // The closing screen does not ask for a new blur when the panel
                                   // updates.
                                   updateSubmenuBackground(true, page, 0.0f, false, t, 0.0f,
                                                           page != demoSubmenu);
                               },
                               nullptr),
                           0.1125f),
             0);
    }
    applyLevelColor();
    // The marker is cleared once a page has opened, so it only steers this opening.
    data.returnTo = "";

    // Three frames later the blur starts, darker behind the closing screen (0.5 against 0.3).
    // Cloud speed then eases from 6 to 1 over 2.375 s, with the front layer at -0.75 times it:
    // from -4.5 down to -0.75, the speed initializeObjects gave it.
    if (first && page != videoSubmenu) {
        const bool demo = page == demoSubmenu;
        play(vn::tweens::call(
                 [this, demo](void*) {
                     blurDim = demo ? 0.5f : 0.3f;
                     blur(1.0f, true);
                     play(vn::tweens::tween(
                              [this](float v) {
                                  cloudsBack->speed = v;
                                  cloudsFront->speed = -0.75f * v;
                              },
                              6.0f, 1.0f, 2.375f, vn::ease::sineOut),
                          0);
                 },
                 nullptr, vn::SkipFrames(3)),
             0);
    }
}

void Menu::onLanguageChanged(const std::string& oldTextFont, const std::string& oldTitleFont,
                             const std::string& oldSecondTitleFont) {
    GameData& data = *gameData;
    vn::Core* core = getCore();
    vn::AssetManager* assets = core->getAssetManager();
    vn::Renderer* renderer = core->getRenderer();

    // Each font named now is fetched and cleared, and empty names are skipped.
    for (const std::string* name :
         {&data.fontName, &data.titleFontName, &data.secondTitleFontName}) {
        if (!name->empty()) {
            assets->get<vn::Font>(*name, renderer)->clear();
        }
    }
    vn::Font* textFont = assets->get<vn::Font>(data.fontName, renderer);
    std::vector<vn::Label*> labels;
    collectLabels(this, labels);
    // Every label under the scene gets the text font, title labels included, so none still points
    // at a font removed below.
    for (vn::Label* label : labels) {
        label->setFont(textFont);
    }
    // The old fonts go once no label uses them any more.
    const std::pair<const std::string*, const std::string*> fonts[] = {
        {&oldTextFont, &data.fontName},
        {&oldTitleFont, &data.titleFontName},
        {&oldSecondTitleFont, &data.secondTitleFontName}};
    for (const auto& [old, current] : fonts) {
        // A font is removed only when its name changed and is not empty; a font shared by both
        // languages stays.
        if (*old != *current && !old->empty()) {
            assets->remove<vn::Font>(*old);
        }
    }

    std::vector<Submenu*> pages{
        confirmationSubmenu, mainSubmenu,   albumSubmenu,     playSubmenu,          demoSubmenu,
        difficultySubmenu,   extrasSubmenu, tutorialsSubmenu, optionsSubmenu,       audioSubmenu,
        controlsSubmenu,     gameSubmenu,   videoSubmenu,     controlsDetailSubmenu};
    // The stats and stage pages are added to the teardown list, and null entries are skipped.
    pages.insert(pages.end(), statsPages.begin(), statsPages.end());
    pages.insert(pages.end(), stagePages.begin(), stagePages.end());
    for (Submenu* page : pages) {
        if (page == nullptr) {
            continue;
        }
        removeButtons(page);
        page->detachAll();
        // The page's button list is emptied after its nodes are detached, so buildPages starts
        // from an empty list instead of detached pointers.
        page->buttons.clear();
    }
    // Rows hung directly below the scene go as well.
    removeButtons(this);
    for (vn::Sprite*& sprite : blockSprites) {
        if (sprite != nullptr) {
            std::exchange(sprite, nullptr)->detachSelf(true);
        }
    }
    // The block labels are only nulled here; they are not detached by this loop.
    blockLabels.fill(nullptr);
    // The old album and closing screen must go before buildPages, which creates a new "Album"
    // child and rebuilds the demo page.
    releaseAlbum();
    if (vn::Node* demo = getChild("Demo")) {
        // Its page and logo go with it.
        releaseBelow(demo);
        demo->detachSelf(true);
    }

    buildPages();

    gameSubmenu->arrange(false);
    // Row 1 of the game options page is taken as the language row: it is activated now, and
    // enabled one frame later together with gameOptionsFlag.
    constexpr std::size_t languageRow = 1;
    if (gameSubmenu->buttons.size() > languageRow) {
        gameSubmenu->buttons[languageRow]->setActive(true);
    }
    // A pending call from an earlier language change is stopped first, so repeated changes leave
    // only one.
    stopTween(languageTag);
    play(vn::tweens::call(
             [this](void*) {
                 gameData->gameOptionsFlag = true;
                 if (gameSubmenu->buttons.size() > languageRow) {
                     gameSubmenu->buttons[languageRow]->setEnabled(true);
                 }
             },
             nullptr, vn::SkipFrames(1)),
         languageTag);
}

void Menu::endTutorial() {
    // The timer restarts so the tutorials list ignores selections for a while after the tutorial.
    tutorialTimer.restart();
    // The kind is captured before the tween resets tutorialType to -1; after 0.5 s it selects the
    // tutorial's row on the page, which comes back with its panel after a 0.1875 delay.
    const int row = tutorialType;
    play(new vn::Group(true,
                       vn::tweens::call(
                           [this, row](void*) {
                               if (currentSubmenu != nullptr) {
                                   currentSubmenu->setActive(true, 2, true, row, 0.4f, 1.0f, 1.0f);
                               }
                               tutorial = nullptr;
                               tutorialType = -1;
                               updateSubmenuBackground(true, currentSubmenu, 0.1875f, false, 1.0f,
                                                       0.0f, true);
                           },
                           nullptr),
                       0.5f),
         0);
}

} // namespace scenes
