// The game scene's one-time tooltips and their chains, the collectable's pulse and the
// outro of a solved level.
#include "game/menus/Tooltip.h"
#include "game/puzzle/Block.h"
#include "game/puzzle/Game.h"
#include "game/puzzle/GameTags.h"
#include "game/puzzle/Hint.h"
#include "game/puzzle/outro/LevelOutro.h"
#include "game/shell/GameData.h"
#include "game/shell/input/Vibration.h"
#include "game/shell/shared/Later.h"
#include "game/shell/shared/TextMarkup.h"

#include <cmath>

namespace scenes {

namespace {

// Z order of the tooltip node, which is created as a child of the scene.
constexpr int tooltipZ = 40;

// Line `line` of tooltip `index`; empty when the texts lack it.
const std::string& tooltipLine(const GameData& data, std::size_t index, std::size_t line) {
    // A function-local static keeps the returned reference valid after the call, so every missing
    // line yields the same empty string object.
    static const std::string none;
    // at() throws std::out_of_range for a tooltip index past the table; only the line index falls
    // back softly.
    const auto& lines = data.texts.tooltipTexts.at(index);
    return line < lines.size() ? lines[line] : none;
}

} // namespace

// Shows tooltip `index` only once across the saved stats. It returns false and changes nothing
// when the index is outside the stats table, when the tooltip was already shown, or for index 2
// before level 3. Otherwise it marks the tooltip shown before doing anything else, creates a fresh
// Tooltip, closes the HUD icons, resets the camera and shows the first line. When hidden, index 0
// continues in firstChain(2) and index 1 in secondChain(2); any other index ends the level.
bool Game::triggerTooltip(int index) {
    GameData& data = *gameData;
    auto& shown = data.stats.tooltips;
    if (index < 0 || static_cast<std::size_t>(index) >= shown.size() ||
        shown[static_cast<std::size_t>(index)] || (index == 2 && level < 3)) {
        return false;
    }
    shown[static_cast<std::size_t>(index)] = true;

    tooltip = create<Tooltip>(true, static_cast<vn::Node*>(this), tooltipZ);
    closeIcons();
    resetCamera(false);

    // Offsets below are design units times this scale: with scale 2 the star tooltip sits (2, 20)
    // away from the star block.
    const float s2 = data.scale;
    const vn::Vector2<float> centre = data.resolution * 0.5f;
    const std::string& prompt = data.texts.finishPrompt;
    if (index == 0) {
        // Without a star block the tooltip falls back to the screen centre.
        const vn::Vector2<float> star = starBlock != nullptr ? starBlock->getPosition() : centre;
        tooltip->setPosition(star + vn::Vector2<float>{s2, 10.0f * s2});
        showTooltip(
            tooltipLine(data, 0, 0), prompt, 1, 0.0f, [this] { firstChain(2); }, {}, 0.0f, -0.9f);
    } else if (index == 1) {
        tooltip->setPosition(centre);
        showTooltip(
            tooltipLine(data, 1, 0), prompt, 0, 0.0f, [this] { secondChain(2); }, {}, 0.4f, 0.0f);
    } else {
        tooltip->setPosition(centre);
        showTooltip(
            tooltipLine(data, 2, 0), prompt, 0, 0.0f,
            [this] {
                // The handle is cleared before end() runs, as finishChain also does for the other
                // chains.
                tooltip = nullptr;
                end(false, false, false);
            },
            {}, 1.25f, 0.0f);
    }
    return true;
}

// Fills the current tooltip, which must already exist because it is dereferenced unconditionally.
// The first "#Undo" in the text becomes the undo control's name for the active scheme. The
// highlighted segment is then coloured.
void Game::showTooltip(std::string text, const std::string& prompt, int arrowSide, float arrowX,
                       std::function<void()> onHidden, std::function<void()> onHide, float delay,
                       float closeDelay) {
    GameData& data = *gameData;
    // The default applies only when both callbacks are empty; it brings the selection back once
    // the tooltip is hidden.
    if (!onHidden && !onHide) {
        onHidden = [this] { showSelection(gameData->controls, false); };
    }
    // Every text except the third line of tooltip 0 clears the selection. That line is shown in
    // firstChain step 4 right after a block is selected, and clearing here would undo that
    // selection.
    if (text != tooltipLine(data, 0, 2)) {
        select(nullptr, Direction::Up, false);
    }

    vn::Color color = data.color;
    const std::string undoMarker = "#Undo";
    if (const auto at = text.find(undoMarker); at != std::string::npos) {
        // The scheme's enum value is used as the column into controlNames, so the table's column
        // order must follow the enum.
        const auto scheme = static_cast<std::size_t>(data.controls);
        text.replace(at, undoMarker.size(), data.texts.controlNames[Texts::UndoControl][scheme]);
        // With a gamepad the marked segment turns red, and with other schemes light grey. Texts
        // without the marker keep the level colour.
        color = data.controls == Controls::Gamepad ? vn::Color{255, 60, 60, 255}
                                                   : vn::Color{192, 192, 192, 255};
    }
    int first = 0;
    int last = 0;
    // A result of -1 skips segment colouring below; otherwise first and last are passed on as the
    // segment's bounds.
    const int marked = extractHighlight(text, &first, &last, 0);

    // Both callbacks are by-value parameters, so they are moved into the tooltip before it is
    // shown.
    tooltip->setCallbacks(std::move(onHidden), std::move(onHide));
    tooltip->show(text, prompt, arrowSide, arrowX, delay, closeDelay);
    if (tooltip->label != nullptr) {
        if (marked != -1) {
            tooltip->label->setSegmentColor(color, static_cast<unsigned>(first),
                                            static_cast<unsigned>(last));
        } else {
            // A colour set again clears the colouring of an earlier text.
            tooltip->label->setColor(tooltip->label->getColor());
        }
    }
}

// Runs the first tutorial chain one step at a time. Each tooltip's hidden callback calls the next
// step number, so steps 2, 3, 4, 5 and 6 advance as the player closes tooltips. Any number outside
// 2–5 finishes the chain and lets the camera follow the selection. Step 2 shows no tooltip; it
// shows the HUD and then waits 1.3375 s on the intro tag.
void Game::firstChain(int stepNumber) {
    GameData& data = *gameData;
    const float s2 = data.scale;
    const std::string& prompt = data.texts.finishPrompt;
    // This is the cell the tutorial forces. While requiredCell is set, push() ignores every other
    // cell, and it resets the field to (-1, -1) after a counted push.
    const vn::Vector2<int> fixedCell{3, 2};
    switch (stepNumber) {
    case 2:
        showHud(0.375f);
        play(later(1.3375f, [this] { firstChain(3); }), tags::intro);
        break;
    case 3:
        // Without a bar track the tooltip keeps its previous position.
        if (barTrack != nullptr) {
            tooltip->setPosition(barTrack->getPosition() - vn::Vector2<float>{0.0f, 117.0f * s2});
        }
        showTooltip(
            tooltipLine(data, 0, 1), prompt, 2, 0.0f, [this] { firstChain(4); }, {}, 0.0f, 0.0f);
        break;
    case 4: {
        // Both fields are set so the forced cell is the selected one and push() accepts it.
        requiredCell = selectedCell = fixedCell;
        Block* block = blockAt(fixedCell);
        if (block != nullptr) {
            select(block, Direction::Down, false);
            // Converts the block position into the tooltip's frame. It subtracts half the
            // resolution, adds (39, 46) times the scale and adds the parent's offset when the
            // block is nested. At scale 1, a block at (500, 300) under a parent at (10, 0) on
            // 1280x720 gives (-91, -14).
            vn::Vector2<float> at = block->getPosition() - data.resolution * 0.5f +
                                    vn::Vector2<float>{39.0f * s2, 46.0f * s2};
            if (block->getParent() != nullptr) {
                at = at + block->getParent()->getPosition();
            }
            tooltip->setPosition(at);
        }
        showTooltip(
            tooltipLine(data, 0, 2), prompt, 1, 0.0f, [this] { firstChain(5); },
            [this] {
                // When hiding begins, the selection made in this step is dropped 0.275 s later.
                play(later(0.275f, [this] { select(nullptr, Direction::Up, false); }), tags::intro);
            },
            0.0f, 0.0f);
        break;
    }
    case 5: {
        Block* block = blockAt(requiredCell);
        if (block != nullptr) {
            // Puts the hint marker on the forced block. It then lifts the plus shape of cells
            // around (3, 2), together with the star, above the dimming quad; empty cells are
            // skipped.
            showHint(block, false);
            std::vector<vn::Node*> nodes;
            for (const vn::Vector2<int> cell :
                 {vn::Vector2<int>{2, 2}, vn::Vector2<int>{3, 1}, vn::Vector2<int>{3, 2},
                  vn::Vector2<int>{3, 3}, vn::Vector2<int>{4, 2}}) {
                if (Block* lifted = blockAt(cell)) {
                    nodes.push_back(lifted);
                }
            }
            if (star != nullptr) {
                nodes.push_back(star);
            }
            highlight(nodes, false);
            tooltip->setPosition(block->getPosition() + vn::Vector2<float>{s2, 33.0f * s2});
        }
        showTooltip(
            tooltipLine(data, 0, 3), prompt, 1, 0.0f, [this] { firstChain(6); }, {}, 0.0f, 0.0f);
        break;
    }
    default:
        finishChain(true);
        break;
    }
}

void Game::secondChain(int stepNumber) {
    GameData& data = *gameData;
    const float s2 = data.scale;
    const std::string& prompt = data.texts.finishPrompt;
    switch (stepNumber) {
    case 2:
    case 3:
        showTooltip(
            tooltipLine(data, 1, static_cast<std::size_t>(stepNumber - 1)), prompt, 0, 0.0f,
            [this, stepNumber] { secondChain(stepNumber + 1); }, {}, 0.0f, 0.0f);
        break;
    case 4:
        // highlightHint does nothing for a null hintBlock. Otherwise it always shows the hint
        // marker, which is why hint is tested next.
        highlightHint(hintBlock, false);
        if (hint != nullptr) {
            tooltip->setPosition(hint->getPosition() + vn::Vector2<float>{s2, 33.0f * s2});
        }
        showTooltip(
            tooltipLine(data, 1, 3), prompt, 1, 0.0f, [this] { secondChain(5); },
            [this] { showHud(0.45f); }, 0.0f, 0.0f);
        break;
    default:
        finishChain(false);
        break;
    }
}

// Ends a chain by dropping the tooltip handle and showing the selection again. The camera pans to
// the selected block only when asked and when every listed condition holds: controls are not the
// mouse, the camera option is on, there is no end screen or tutorial, the selection is shown and
// no stick tilt is active.
void Game::finishChain(bool followSelection) {
    GameData& data = *gameData;
    tooltip = nullptr;
    showSelection(data.controls, false);
    if (followSelection && data.controls != Controls::Mouse && data.config.video.camera &&
        endScreen == nullptr && tutorial == nullptr && selectionShown && selectedBlock != nullptr &&
        !stickTilt) {
        setParallaxPoint(selectedBlock->getPosition(), false);
    }
    // A pause icon that is nearly invisible (opacity below 0.1) fades back to full over 0.25 s.
    if (pauseIcon != nullptr && pauseIcon->getOpacity() < 0.1f) {
        pauseIcon->play(vn::tweens::Fade::to(pauseIcon, 0.25f, 1.0f, vn::ease::sine),
                        tags::iconFade);
    }
}

// Starts the collectable's pulse, a group of scale-up to 1.2 over 5 s, a call and scale-back over
// 5 s, with -1 as its last argument. Earlier pausable tweens are stopped first so pulses don't
// stack. The call spawns a ghost copy that fades to 0.5 and out while growing to 2.675, then
// removes itself. It also plays the idle sound and the rumble.
void Game::playCollectableTransition() {
    if (collectable == nullptr) {
        return;
    }
    // Captured by value, so the callback uses this sprite even after the collectable member is
    // cleared.
    vn::Sprite* pulsing = collectable;
    pulsing->stopTween(tags::pausable);
    auto* pulse = vn::tweens::call(
        [this, pulsing](void*) {
            GameData& data = *gameData;
            vn::Sprite* ghost =
                create<vn::Sprite>(std::string("#Collectable.png"), pulsing->getParent(), -1);
            ghost->setOpacity(0.0f);
            ghost->setPosition(pulsing->getPosition());
            ghost->setScale(pulsing->getScale());
            ghost->setTransformationalParent(pulsing->getTransformationalParent());
            ghost->setRenderTarget(data.renderTarget3.get());
            ghost->play(
                new vn::Group(
                    true,
                    new vn::Group(
                        false,
                        new vn::Group(true,
                                      vn::tweens::Fade::to(ghost, 0.2625f, 0.5f, vn::ease::sine),
                                      vn::tweens::Fade::to(ghost, 0.0f, 2.5f, vn::ease::sineOut)),
                        vn::tweens::Scale::to(ghost, {2.675f, 2.675f}, 3.0f, vn::ease::sineOut)),
                    vn::tweens::removeSelf(ghost)),
                tags::intro);

            const vn::Rect<float> box = pulsing->getBoundingBox(true);
            const float width = data.resolution.x;
            // The box centre is mapped to -1..1 across the width and divided by 0.875. With width
            // 1280 and centre x 1200, this gives (560 × 2 / 1280) / 0.875 = 1.0.
            const float pan = (box.x + box.width * 0.5f - width * 0.5f) * 2.0f / width / 0.875f;
            data.audio.playSound(Sound::CollectableIdle, pan, std::nanf(""), 1.0f);
            vibrate(getCore(), &collectableRumble, 0.0f);
        },
        pulsing);
    pulsing->play(
        new vn::Group(true, vn::tweens::Scale::to(pulsing, {1.2f, 1.2f}, 5.0f, vn::ease::sine),
                      pulse, vn::tweens::Scale::to(pulsing, {1.0f, 1.0f}, 5.0f, vn::ease::sine),
                      -1),
        tags::pausable);
}

void Game::playLevelOutro() {
    // Hands the scene's nodes, and pointers to its point lists, to the outro. The leading :: calls
    // the free function instead of this member. The outro reports completion by setting
    // endScreenReady.
    OutroStage stage;
    stage.scene = this;
    stage.output = output;
    stage.layers = layers;
    stage.shadowSprite = shadowSprite;
    stage.pictureSprite = pictureSprite;
    stage.textureSprite = textureSprite;
    stage.lightComposite = lightComposite;
    stage.levelLights = levelLights;
    stage.clouds = clouds;
    stage.swarm = &swarm;
    stage.points = &points;
    stage.outlinePoints = &outlinePoints;
    stage.level = level;
    ::playLevelOutro(stage, [this] { endScreenReady = true; });
}

} // namespace scenes
