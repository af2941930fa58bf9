#pragma once

#include "engine/vn.h"
#include "game/puzzle/Block.h"
#include "game/puzzle/PauseHost.h"
#include "game/puzzle/end/EndScreenHost.h"
#include "game/menus/TutorialHost.h"
#include "game/rules/Attempt.h"
#include "game/shell/Controls.h"
#include "game/shell/background/SceneBackground.h"
#include "game/shell/orbs/OrbBoard.h"
#include "game/shell/orbs/OrbHost.h"
#include "game/shell/orbs/OrbSwarm.h"

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

class Clouds;
class EndScreen;
class GameData;
class Hint;
class Particle;
class Pause;
class Selection;
class Tooltip;
class Tutorial;
struct CollectableEntry;

namespace scenes {

// The scene in which one attempt at one level is played.
//
//   construction    per-level state in GameData; a retry (failures > 0) starts playable
//   initialize      events, render pipeline, HUD, pause overlay, the level, the intro
//   intro, fall     first attempt only: the level's name on black, then the board drops
//                   in column by column and input opens when it has landed
//   turns           Select pushes the selected block; the attempt (the puzzle rules'
//                   model) decides whether the push counts, what it gained and when the
//                   level is won or lost; the blocks show it
//   end             HUD away, progress recorded and saved, the end-of-level screen;
//                   from there restart, the next level, the chapter ending or the menu
//
// The scene's turns go only through `attempt`: the blocks are its view, and the push,
// the undo and the decision are the rules library's. Input arrives as the shell's named
// events; while the scene is paused, an overlay is up or the board is not in place, it is
// ignored, never queued. Every node is pooled and owned by the scene, and every timed
// step is a tween on a node under a tag: tag 4 marks what pausing freezes. Main thread.
class Game : public vn::Scene,
             public BackgroundScene,
             public PauseHost,
             public BlockHost,
             public OrbHost,
             public OrbBoard,
             public EndScreenHost,
             public TutorialHost {
public:
    // An attempt at level (1 to 100). fresh starts the level's history anew (failures,
    // time, kept orbs), as does a level other than the one played last.
    Game(bool fresh, int level, vn::Core* core);
    ~Game() override;

    [[nodiscard]] unsigned getSize_() const override { return sizeof(Game); }

    // Set-up, intro and board fall.
    void initialize() override;
    void initializeEvents();
    void initializeHud();
    void initializeCollectable();
    void initializeIntro();
    // Builds the board of the level from its file (blocks, lights, star, hint, grid,
    // selection frame, HUD places) and the attempt's model.
    void loadLevel(int level);
    // Lets the board fall in, or opens the level's first-visit tutorial instead; skipped
    // drops the half-second lead-in.
    void fall(bool skipped) override;
    // The last step of the fall: input opens.
    void landBoard();
    void showHud(float delay);
    // Shows or hides every node but the cursor and except (and what hangs below it), and
    // switches the scene's render targets with them.
    void showAll(bool visible, vn::Node* except) override;
    void updateBoardBounds();

    // Input and turns.
    bool updatePointer(float x, float y);
    // Changes the selection to block (null: none); direction is the move that led there
    // (None: worked out from the cells).
    void select(Block* block, Direction direction, bool quiet);
    void showSelection(Controls scheme, bool quiet);
    // Evaluates the board after a counted push or an undo, and decides the level.
    void processTurn(bool undo);
    // Takes back the last counted push; false (and no change) when it cannot.
    bool undo();
    // Skips what is running (intro, end screen appearance, tooltip); true when the input
    // was used for that.
    bool skip();
    void closeIcons();
    void highlight(const std::vector<vn::Node*>& nodes, bool instant);
    void highlightHint(Block* block, bool instant);
    void showHint(Block* block, bool instant);
    void pickUpCollectable();
    void resetCamera(bool keep);
    bool update(float delta);

    // End of a level.
    void end(bool solved, bool tooltipShown, bool delayed);
    void updateProgress();
    // The solved board dissolves into orbs (1.25 s after a solve).
    void dissolveBoard();
    void playOutro(int chapter) override;
    void openLevel(int level) override;

    // PauseHost: what the pause overlay asks of the scene.
    Pause* getPause() override { return pause; }
    void setRunning(bool running) override;
    void restart() override;
    void nextLevel() override;
    void openMenu(float hold, float fadeOut, float fadeIn) override;
    [[nodiscard]] bool isHighlightShown() const override { return highlightQuad != nullptr; }
    [[nodiscard]] bool hasMoved() const override { return movesLeft != initialMoves; }
    void setParallaxPoint(vn::Vector2<float> point, bool slow) override;
    void updateParallax(vn::Vector2<float> point, float weight) override;

    // The scene's render chain, colour grading and snapshot blur.
    void initializePipeline();
    void applyColorGrading(float progress);
    void updateColorShader(float progress, bool instant);
    void blur(vn::Sprite* target) override;
    void showTutorialBackground() override;

    // Power orbs. BlockHost: one orb, for a block's burst or dissolve.
    void emitParticle(vn::Vector2<float> position, bool burst, float direction, vn::Color color,
                      int target, bool keep, float speedScale, bool lit) override;
    // The star's bursts as it drops onto the board, starting at `at` seconds from now, all
    // from the point where the star's block comes to rest.
    void emitStarBurst(float at, vn::Vector2<float> landing);
    // count orbs more for the outro of a solved board, each a copy of a screen orb.
    void copyScreenOrbs(int count);
    // A retry: the orbs that earlier attempts left (GameData::savedParticles) come back.
    void restoreOrbs();

    // OrbHost and OrbBoard: what the orbs and their swarm ask of the board.
    [[nodiscard]] Kind getOrbSceneKind() const override { return Kind::Puzzle; }
    [[nodiscard]] vn::Node* getOrbOverlay() override { return overlayLayer; }
    bool checkParticle(Particle* orb, bool force) override { return swarm.check(orb, force); }
    [[nodiscard]] bool isOverBlock(const vn::Rect<float>& box) override;
    [[nodiscard]] vn::Node* getLayer(int index) override;
    [[nodiscard]] vn::Node* getOutput() override { return output; }
    [[nodiscard]] vn::Node* getTutorialNode() override;
    [[nodiscard]] bool hasEnded() const override { return ended; }
    [[nodiscard]] bool isOnHud(vn::Vector2<float> point) override;
    [[nodiscard]] bool absorbsAt(vn::Vector2<float> point, bool anyCell) override;

    // EndScreenHost: what the end-of-level screen reads of the attempt.
    [[nodiscard]] AttemptSummary getAttemptSummary() const override;
    [[nodiscard]] int countScreenOrbs() const override {
        return static_cast<int>(swarm.screenOrbs.size());
    }
    [[nodiscard]] std::array<vn::Sprite*, 2> getCorners() const override { return corners; }

    // One-time tooltips, the collectable's pulse and the outro of a solved level.
    bool triggerTooltip(int index);
    // Fills and opens the scene's tooltip. Without callbacks its closing brings the
    // selection back; a text other than the selection's tooltip clears the selection.
    void showTooltip(std::string text, const std::string& prompt, int arrowSide, float arrowX,
                     std::function<void()> onHidden, std::function<void()> onHide, float delay,
                     float closeDelay);
    void playCollectableTransition();
    void playLevelOutro();

    // The first-visit tutorial of a kind; null while none can be shown.
    Tutorial* openTutorial(int type, bool skipped);
    // The chapter ending over the scene (its maker in sceneMakers); null when the build
    // has none.
    vn::Node* openOutro(int chapter);

    // The block in a cell, or null for a hole or a cell off the grid.
    [[nodiscard]] Block* blockAt(vn::Vector2<int> cell) const;
    // The cell of a block on the grid, or (-1, -1).
    [[nodiscard]] vn::Vector2<int> cellOf(const Block* block) const;
    // The stereo position of a node's centre: -1/0.875 at the left edge, +1/0.875 at the
    // right.
    [[nodiscard]] float panOf(vn::Node* node);

    GameData* gameData;

    // The attempt's model: the board's rules, the moves, the undo and the decision. Made
    // by loadLevel.
    std::optional<Attempt> attempt;

    bool boardActive;   // the board has landed and the level runs: moves are accepted
    bool introFinished; // the level intro is over; the pause icon and key work
    bool boardLanded;
    bool endScreenReady = false; // Skip may bring the end screen in early
    bool undoAvailable = true;
    bool fallStarted; // the level time runs while set
    bool ended = false;
    bool endStarted = false;
    bool starCollected = false;
    bool quietSelect = false; // the next selection by the pointer is made quietly
    bool introSkipped = false;
    bool parallaxEnabled = true;
    bool selectionShown = false;
    bool hintMode = false;
    bool stickTilt = false; // the camera point follows the right stick
    bool pausedCopy = false;
    int extraMoves = 0;
    int normalCount = 0;
    int outroOrbs = 0;
    int goal = 0;
    int undoMark = 0;
    int level;
    int charged = 0;
    int frameCount = 0; // frames drawn, counted up to 11
    int movesLeft = 0;
    int initialMoves = 0;
    int undoCount = 0;
    int tutorialType = -1;
    int rewards = 0; // SolveReward bits of this attempt's solve
    const CollectableEntry* collectableCell = nullptr;
    vn::Vector2<int> selectedCell;
    vn::Vector2<int> requiredCell{-1, -1}; // the only cell a push may use; (-1, -1): any
    Block* selectedBlock = nullptr;
    Block* hintBlock = nullptr;
    Block* starBlock = nullptr;
    vn::Label* nameLabel = nullptr;
    vn::Label* counterLabel = nullptr;
    EndScreen* endScreen = nullptr;
    Selection* selection = nullptr;
    Hint* hint = nullptr;
    vn::Node* outro = nullptr; // the running chapter ending (an Outro)
    Pause* pause = nullptr;
    Clouds* clouds = nullptr;
    vn::Node* backgroundRoot = nullptr;
    vn::Node* overlayLayer = nullptr;
    vn::Node* hud = nullptr;
    vn::Node* introNode = nullptr;
    vn::Node* lightsNode = nullptr;
    vn::Node* output = nullptr;        // the board view; its scale is the view zoom
    std::array<vn::Node*, 6> layers{}; // layers[0] is the board
    vn::Quad* highlightQuad = nullptr;
    vn::Sprite* barTrack = nullptr;
    vn::Sprite* barFill = nullptr;
    vn::Sprite* barLine = nullptr;
    vn::Sprite* textureSprite = nullptr;
    vn::Sprite* fallShade = nullptr;
    vn::Sprite* collectable = nullptr;
    std::array<vn::Sprite*, 2> corners{};
    vn::Sprite* cursor = nullptr;
    vn::Sprite* boardPicture = nullptr;
    vn::Sprite* gradeSprite = nullptr;
    vn::Sprite* shadowSprite = nullptr;
    vn::Sprite* pictureSprite = nullptr;
    vn::Sprite* lightComposite = nullptr;
    std::array<vn::Sprite*, 3> levelLights{};
    vn::Sprite* star = nullptr;
    vn::Sprite* outputSprite = nullptr;
    Tooltip* tooltip = nullptr;
    Tutorial* tutorial = nullptr;
    vn::Rect<float> boardBounds;
    float colorProgress = 0.0f;
    float heartbeatTimer = 0.0f;
    float zoom = 1.0f;
    float endTime = 0.0f;
    vn::Vector2<float> parallaxPoint;
    std::vector<vn::Node*> highlighted; // nodes lifted above the "Highlight" quad
    std::vector<std::pair<Block*, vn::Sprite*>> lights;
    std::vector<std::vector<Block*>> grid; // columns of cells; null: a hole
    // The power orbs: the drifting ones, the screen ones, the fading ones, the area in
    // which they shake and the speed of the screen orbs.
    OrbSwarm swarm{this, this};
    std::vector<vn::Vector2<float>> points;
    std::vector<vn::Vector2<float>> outlinePoints;
    vn::Sprite* pauseIcon = nullptr;
    vn::Sprite* undoIcon = nullptr;
    vn::Rect<float> pauseRect;
    vn::Rect<float> undoRect;
    bool iconsOpen = false;
    bool pauseHot = false;
    bool undoHot = false;

private:
    // The handlers of the shell's named events and the pointer.
    bool onMouseButton(int button);
    bool onMouseMoved(vn::Vector2<float> position);
    bool onCancel();
    bool onControls(Controls scheme);
    bool onMove(Direction direction, bool repeat);
    bool onPause();
    bool onSelect(bool pressed);
    bool onSkip();
    bool onPostRender();

    // One push of the selected block: a counted turn, a free push or nothing.
    void push();
    // The state shown by every block, from the attempt's board.
    void showBoard(bool undo);
    // The star's sprite after an undo back to the first move.
    void returnStar();
    // The tag-4 tweens of a node, running or frozen.
    void setTweensRunning(vn::Node* node, bool running);
    // While the intro shows the level's name: the projection offset that holds the name
    // in the middle of the screen.
    void centreLevelName();
    // The orbs' step of the update, and their tag-4 tweens while pausing.
    void updateOrbs(float delta);
    void setOrbsRunning(bool running);
    // The steps after the first of the level-1 chain (2 to 6) and of the hint-mode chain
    // (2 to 5); each runs when the tooltip before it has closed.
    void firstChain(int stepNumber);
    void secondChain(int stepNumber);
    // A chain's last step: the tooltip is done, the selection and the pause icon return;
    // followSelection also turns the camera to the selected block.
    void finishChain(bool followSelection);
};

} // namespace scenes
