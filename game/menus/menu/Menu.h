#pragma once

#include "engine/vn.h"
#include "game/menus/Button.h"
#include "game/menus/PageHost.h"
#include "game/menus/TutorialHost.h"
#include "game/menus/album/AlbumHost.h"
#include "game/shell/Config.h"
#include "game/shell/background/SceneBackground.h"
#include "game/shell/orbs/OrbHost.h"

#include <array>
#include <functional>
#include <string>
#include <thread>
#include <vector>

class Clouds;
class GameData;
class Particle;
class Submenu;

// The menu's level colour and the sector position of its hue, which sets the strength
// of its colour grading.
inline constexpr vn::Color menuColor{0, 128, 255, 255};
inline constexpr float menuHue = 14.5f;

namespace scenes {

// The scene of everything outside a level: the title screen, the tree of pages (main
// menu, chapters and levels, difficulty, options, extras, the confirmation question and
// the pages of the album and the demo edition's closing screen) and the living backdrop
// behind them.
//
//   title screen   only when GameData::returnTo is "Start": the logo swings in, a key
//                  starts the loader thread (settings and progress), and once it is
//                  done the pages are built and the main menu arrives
//   pages          one page (a Submenu) is current at a time; rows open pages, go back
//                  along the tree, or leave the scene for a level, the intro or the
//                  credits through the shell's transition
//   backdrop       the menu's picture, clouds and power orbs drawn into the scenery
//                  target, graded through "Color" and sharpened onto the screen; a
//                  dark panel behind the current page, whose width follows its rows
//
// A menu scene is made with new whenever the game comes back to the menu; the creator
// sets GameData::returnTo first (see findReturnPoint for where each marker leads). Every
// node is pooled and owned by the scene; the scene frees only its loader thread, which
// its destructor joins. Main thread, except the loader body.
class Menu : public vn::Scene,
             public BackgroundScene,
             public PageHost,
             public OrbHost,
             public AlbumHost,
             public TutorialHost {
public:
    explicit Menu(vn::Core* core);
    // Joins the loader thread when it is still running.
    ~Menu() override;
    Menu(const Menu&) = delete;
    Menu& operator=(const Menu&) = delete;

    [[nodiscard]] unsigned getSize_() const override { return sizeof(Menu); }

    // The orbs of the backdrop show the menu's orb picture; their glows hang from
    // glowNode.
    [[nodiscard]] Kind getOrbSceneKind() const override { return Kind::Menu; }
    [[nodiscard]] vn::Node* getGlowNode() override { return glowNode; }

    // The sticker album's side of the scene (MenuAlbum.cpp): "Cancel" and "Pause" held
    // while its tooltip is up, the orbs hidden while it covers the screen, and the main
    // menu it returns to.
    void setBackAllowed(bool allowed) override;
    void setOrbsVisible(bool visible) override;
    [[nodiscard]] Submenu* getAlbumReturnPage() override;
    [[nodiscard]] Submenu* getAlbumPage() override;

    // The scene: render targets, backdrop, listeners, music, the title screen or the
    // first page, the orbs.
    void initialize() override;
    // "Cancel", "Pause" (mouse and keyboard only) and the per-step update.
    void initializeEvents();
    // Builds every page; with first it also opens the page the return-to marker names.
    void initializeMenu(bool first);
    // After the texts of another language were loaded: fonts swapped, every page's rows
    // built again, the current page kept.
    void onLanguageChanged(const std::string& oldTextFont, const std::string& oldTitleFont,
                           const std::string& oldSecondTitleFont) override;
    // The rows' page switches: after 0.4 s, at the usual speed.
    void showPage(Submenu* target, bool back) override {
        openSubmenu(0.4f, target, back, 1.0f, false);
    }
    [[nodiscard]] bool isOverPlay() const override { return false; }
    // A tutorial started from the tutorials list has ended: the list comes back.
    void endTutorial() override;

    // The page tree and the panel behind the current page.
    void initializeSubmenus();
    void openSubmenu(float delay, Submenu* target, bool back, float speed, bool fromTitle);
    void updateSubmenuBackground(bool animated, Submenu* target, float delay, bool fromTitle,
                                 float speed, float extraDelay, bool reblur);

    // The title screen and the loader.
    void initializeStart();
    // Starts the loader thread; only the first call does anything. The shell's input
    // handlers call it while GameData::menuStartWaiting is set.
    void startLoading();
    [[nodiscard]] bool isLoaded();
    // Turns the title screen into the main menu once the loader is done.
    void runLoaded();

    // Page builders, in the order initializeMenu calls them.
    void initializeConfirmation();
    void initializeDemoScreen();
    void initializeTutorials();
    void initializeStats();
    void initializePlay();
    void initializeExtras();
    void initializeMain();
    void initializeDifficulty();
    void initializeStages();
    void initializeAlbum();
    void initializeOptions();
    void initializeVideo();

    // The tutorials list (MenuTutorials.cpp): the list swings out and the tutorial of the
    // kind (0 to 5, TutorialType) runs over the menu, kept in `tutorial`.
    void startTutorial(int type);

    // Starts a level (1 to 20 in this edition) through a transition; chapter (or -1) is
    // recorded in the return-to marker. Nothing while a transition runs.
    void startLevel(int level, int chapter);

    // The backdrop.
    void initializeBackdrop();
    void initializeObjects();
    void initializeParticles();
    // Tints the backdrop, panel edges and orbs with GameData::color and grades with it.
    void applyLevelColor();
    // Renders the blurred copy of the scenery over four drawn frames and shows it in
    // blurSprite at opacity; keepCorners leaves the screen corners in the copy.
    void blur(float opacity, bool keepCorners);
    void updateParallax(float x, float y);

    // Whether the page was built with rows (pages still to be built may be empty).
    [[nodiscard]] static bool hasRows(const Submenu* page);

    // State, in the order of the menu's design; see the .cpp files for who writes what.
    bool fromCredits = false; // set by the credits on the menu they make
    GameData* gameData;
    bool blurring = false;   // the blur passes run: the per-step update pauses
    bool blurred = true;     // the blurred copy is complete
    bool backAllowed = true; // "Cancel" and "Pause" may go back
    bool demoShown = false;  // this menu showed the closing screen: Quit quits at once
    bool ready = false;      // the first page opened: "Cancel" and "Pause" act
    bool loadingStarted = false;
    float backgroundDim = 0.0f; // backdrop darkened towards black, 0 to 1
    float blurDim = 0.0f;       // blurred copy darkened towards black, 0 to 1
    float focusTargetY = 0.0f;  // where the backdrop's focus is heading
    float focusY = 0.0f;        // the tweened focus

    // Nodes, all owned by the scene; null until built.
    Clouds* cloudsBack = nullptr;  // the background's clouds
    Clouds* cloudsFront = nullptr; // mirrored, drifting the other way
    vn::Node* lightsNode = nullptr;
    vn::Node* output = nullptr; // the scenery's parent: "Output" on the title, else the scene
    std::array<vn::Node*, 4> orbLayers{};
    vn::Node* glowNode = nullptr; // the orbs' glows hang from it at z 1
    vn::Node* titleGroup = nullptr;
    vn::Quad* titleShade = nullptr;
    // "Background": the half-size colour image (texture and shadows) drawn through
    // "Gamma" in the level colour.
    vn::Sprite* backgroundSprite = nullptr;
    vn::Sprite* blurSprite = nullptr;      // shows the blurred copy of the scenery
    vn::Sprite* titleBackground = nullptr; // the pre-blurred picture of the title screen
    std::array<vn::Sprite*, 2> corners{};
    vn::Sprite* logo = nullptr;
    vn::Sprite* colorPass = nullptr;      // scenery through "Color" into the composed target
    vn::Sprite* backgroundNode = nullptr; // the menu's picture, drawn dark; slides and fades
    vn::Sprite* lights = nullptr;         // "@Lights/Menu.ktx" over the picture
    vn::Sprite* panel = nullptr;
    std::array<vn::Sprite*, 2> panelCorners{}; // left, right
    vn::Sprite* sharpenPass = nullptr;         // the composed target onto the screen

    // Pages, created once per scene by initializeSubmenus; their rows by the builders.
    Submenu* albumSubmenu = nullptr;
    Submenu* audioSubmenu = nullptr;
    Submenu* confirmationSubmenu = nullptr;
    Submenu* controlsDetailSubmenu = nullptr;
    Submenu* controlsSubmenu = nullptr;
    Submenu* demoSubmenu = nullptr;
    Submenu* difficultySubmenu = nullptr;
    Submenu* extrasSubmenu = nullptr;
    Submenu* gameSubmenu = nullptr;
    Submenu* mainSubmenu = nullptr;
    Submenu* optionsSubmenu = nullptr;
    Submenu* playSubmenu = nullptr;
    // Two per chapter: page 2c + h holds levels 20c + 10h + 1 to 20c + 10h + 10.
    std::array<Submenu*, 10> stagePages{};
    std::array<Submenu*, 3> statsPages{};
    Submenu* tutorialsSubmenu = nullptr;
    Submenu* videoSubmenu = nullptr;
    Submenu* currentSubmenu = nullptr; // the page shown last; null until one opens

    vn::Node* tutorial = nullptr;              // a tutorial started from the tutorials list
    int tutorialType = -1;                     // its kind, whose row gets the cursor when it ends
    std::array<vn::Sprite*, 6> blockSprites{}; // the third stats page's pictures
    std::array<vn::Label*, 6> blockLabels{};
    vn::Timer tutorialTimer; // the tutorials list ignores selections 1.5 s after a tutorial
    std::thread loader;
    std::vector<Particle*> orbs; // the backdrop's power orbs; the scene owns them

    // The video options page (MenuVideo.cpp): the window settings chosen there, stored
    // by Apply; a fresh copy of the settings of the window in use (GameData::windowSettings)
    // each time the page opens.
    VideoSettings pendingVideo;

private:
    // The shared render targets in the menu's numbering:
    //
    //   0 renderTarget1    half-size colour      5 renderTarget4   square mask
    //   1 renderTarget2    square light          6 renderTarget5   square blur
    //   2 renderTarget3    scenery (full)        7 renderTarget6   level lights (half)
    //   3, 4 blurTargets   the blur passes       8 renderTarget7   composed (full)
    [[nodiscard]] vn::RenderTexture* renderTarget(int index) const;

    // The page builders in their fixed order (after initializeSubmenus, and again after
    // a language change).
    void buildPages();
    // Per step: the loader's hand-over, then the backdrop. Always true.
    bool update(float step);
    void updateBackdrop(float step);
    bool goBack();

    // The pages of the main menu, the chapter list and the level lists.
    Button* addRow(Submenu* page, const std::string& text, Submenu* target,
                   std::function<void()> action);
    void openChapter(int chapter);
    void randomLevel();
    void quit();
    void resetProgress();
    void launch(vn::Scene* next);
    // A transition into or out of the menu runs.
    [[nodiscard]] bool inTransition() const;
    void onDifficultyChanged(const std::string& option);
    void refreshDifficultyRows(int lastRow);
    [[nodiscard]] Submenu* findFirstPage(int* row) const;

    // Readies the closing screen for its next opening (MenuDemo.cpp): origin 0 after the
    // ending, 1 from Quit, 2 from the second chapter; lastRow, unless empty, becomes its
    // last row's action. False when the scene has no closing screen.
    bool prepareDemoScreen(int origin, std::function<void()> lastRow);
    // Before a language change rebuilds the album: its stickers and sheets go, then the
    // album with every node below it (MenuAlbum.cpp).
    void releaseAlbum();

    // The blur passes: one after each drawn frame.
    void blurPass();
    void restoreAfterBlur();

    // The loader body (loader thread).
    void load();

    bool loaded = false; // under the unit's loader mutex only

    // The blur passes in progress.
    int blurCounter = 0;
    vn::Sprite* passSprite = nullptr; // may be null
    float blurOpacity = 0.0f;
    bool cornersHidden = false;
    float savedBackgroundOpacity = 0.0f;
    vn::Vector2<float> savedBackgroundPosition;
};

} // namespace scenes

// The "New!" badge above a row: a label in the text font at 22 x scale, owned by the
// menu, drawn in accentColor 48 x scale above the row; the properties take it as their
// header. Main thread.
void addNewBadge(scenes::Menu* menu, Button::Properties& properties);
