// The board fall that opens a first attempt, the moment the board lands, the HUD's entry,
// and hiding the scene behind an overlay.
#include "game/puzzle/Block.h"
#include "game/puzzle/Game.h"
#include "game/puzzle/GameTags.h"
#include "game/puzzle/effects/SnapshotBlur.h"
#include "game/shell/GameData.h"
#include "game/shell/input/Vibration.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace scenes {

namespace {

// The first-visit tutorials: the level that opens each kind's tutorial.
constexpr std::array<int, 6> tutorialLevels{1, 2, 11, 31, 41, 71};

// Seconds between the starts of two rows of a column.
constexpr float rowLag = 0.045f;

// The index of the first block of a column, or its length when it has none.
int firstBlock(const std::vector<Block*>& column) {
    // Example: a column {null, null, A, B} gives index 2, which fall() turns into a span of 4 - 2
    // = 2 rows. An empty or all-null column gives its length and a span of 0.
    const auto found =
        std::find_if(column.begin(), column.end(), [](const Block* b) { return b != nullptr; });
    return static_cast<int>(found - column.begin());
}

} // namespace

// Schedules the whole fall as pausable tweens and returns at once. The first visit to a tutorial
// level opens the tutorial instead and returns early. Once tutorialType is set, the fall takes the
// after-tutorial timings. skipped drops the 0.5 s lead g from most delays.
void Game::fall(bool skipped) {
    GameData& data = *gameData;
    Audio& audio = data.audio;
    const vn::Vector2<float> size = data.resolution;
    const float s1 = data.interfaceScale;

    fallStarted = true;
    const float g = skipped ? 0.0f : 0.5f;
    // t is the running start time: 0.125 s after a tutorial, otherwise 1.75 s plus the lead g.
    float t = tutorialType != -1 ? 0.125f : g + 1.75f;

    const auto entry = std::find(tutorialLevels.begin(), tutorialLevels.end(), level);
    if (entry != tutorialLevels.end()) {
        const auto index = static_cast<std::size_t>(entry - tutorialLevels.begin());
        // Each tutorial opens only once: its flag in stats.tutorials is set below and checked
        // here.
        if (!data.stats.tutorials[index]) {
            // If openTutorial returns null, the fall goes ahead as normal.
            if (Tutorial* opened = openTutorial(static_cast<int>(index), skipped)) {
                audio.updateParameter(this, Parameter::Fade, 0.625f, 1.25f, 0.0f);
                for (vn::Sprite* corner : corners) {
                    corner->setOpacity(1.0f);
                }
                // Behind the tutorial the board view stays at 1.125 zoom, the same zoom the
                // after-tutorial fall starts from below.
                output->setScale(1.125f);
                if (shadowSprite != nullptr) {
                    shadowSprite->setOpacity(0.25f);
                }
                data.stats.tutorials[index] = true;
                tutorial = opened;
                tutorialType = static_cast<int>(index);
                // The board render target stays off until landBoard turns it back on.
                data.renderTarget2->active = false;
                setParallaxPoint(size * 0.5f, true);
                return;
            }
        }
    }
    const bool afterTutorial = tutorialType != -1;

    // The level intro's nodes are dropped here, the same way skip() clears them.
    introNode = nullptr;
    nameLabel = nullptr;
    for (vn::Sprite* corner : corners) {
        corner->play(vn::tweens::Fade::to(corner, 1.0f, 4.5f, vn::ease::linear, 0, g),
                     tags::pausable);
    }
    // The view zooms from 1.625 (1.125 after a tutorial) down to 1 over 4.25 s.
    output->setScale(afterTutorial ? 1.125f : 1.625f);
    output->play(vn::tweens::Scale::to(output, {1.0f, 1.0f}, 4.25f, vn::ease::quinticOut, 0,
                                       afterTutorial ? 0.0f : g + 0.25f),
                 tags::pausable);
    // tutorial is non-null only when one was open; then the Fade parameter is left as the tutorial
    // set it.
    if (tutorial == nullptr) {
        audio.updateParameter(this, Parameter::Fade, 1.0f, 1.25f, 0.0f);
    }
    tutorial = nullptr;

    // Column after column; in a column the lower rows start first.
    float minPan = 1.0f;
    // Pans run from -1 at the screen's left edge to 1 at its right. maxPan starts at 0, so it
    // never ends below 0.
    float maxPan = 0.0f;
    float latest = 0.0f;
    float t0 = t;
    vn::Vector2<float> starLanding;
    int previousSpan = 0;
    // Example with rowLag 0.045 and t starting at 1.75 (skipped): a first column spanning 4 rows
    // adds 0.18, so t0 = t = 1.93. A next column of span 3 adds 0.135 - 4 × 0.045 × 0.35 = 0.072,
    // making t = 2.002. Each column waits for its own height but overlaps 35% of the previous
    // one's.
    for (std::size_t j = 0; j < grid.size(); ++j) {
        const std::vector<Block*>& column = grid[j];
        const int span = static_cast<int>(column.size()) - firstBlock(column);
        if (j == 0) {
            t += static_cast<float>(span) * rowLag;
            t0 = t;
        } else {
            t += static_cast<float>(span) * rowLag -
                 static_cast<float>(previousSpan) * rowLag * 0.35f;
        }
        previousSpan = span;

        // last is the highest row index that holds a block; only that block's drop rumbles.
        int last = -1;
        for (int k = 0; k < static_cast<int>(column.size()); ++k) {
            last = column[static_cast<std::size_t>(k)] != nullptr ? k : last;
        }
        for (int k = 0; k < static_cast<int>(column.size()); ++k) {
            Block* block = column[static_cast<std::size_t>(k)];
            if (block == nullptr) {
                continue;
            }
            // Higher row indices start earlier: in a column at t = 1.93, row 3 starts at 1.795 and
            // row 0 at 1.93.
            const float start = t - rowLag * static_cast<float>(k);
            const bool lowest = k == last;
            // After the group's delay of start + 0.125, the call fires and the block drops one
            // screen height in 0.675 s.
            block->play(new vn::Group(
                            true,
                            vn::tweens::call(
                                [this, lowest](void*) {
                                    if (lowest) {
                                        vibrate(getCore(), &columnFallRumble, 0.0f);
                                    }
                                },
                                block),
                            vn::tweens::Move::by(block, {0.0f, size.y}, 0.675f, vn::ease::sineOut),
                            start + 0.125f),
                        tags::pausable);
            // A block's light fades in from the block's start time, before its drop begins.
            for (const auto& [lit, light] : lights) {
                if (lit == block) {
                    light->play(vn::tweens::Fade::to(light, 1.0f, 0.75f, vn::ease::sine, 0, start),
                                tags::pausable);
                }
            }
            if (star != nullptr && block == starBlock) {
                // The star lands where the block's drop ends: the block's position one screen
                // height lower.
                starLanding = block->getPosition() + vn::Vector2<float>(0.0f, size.y);
            }
            const vn::Rect<float>& box = block->getBoundingBox(true);
            // Example: on a 1920-wide screen, a block centred at x 1440 gives (1440 - 960) × 2 /
            // 1920 = 0.5.
            const float pan = (box.x + box.width / 2.0f - size.x / 2.0f) * 2.0f / size.x;
            minPan = std::min(minPan, pan);
            maxPan = std::max(maxPan, pan);
            // start + 0.125 + 0.675 is when this block's drop ends; latest keeps the last of
            // these.
            latest = std::max(latest, start + 0.8f);
        }
    }
    const float tEnd = t;
    // duration runs from the first column's start to the last landing and sets the length of the
    // audio sweeps below.
    const float duration = latest - t0;

    if (pictureSprite != nullptr) {
        pictureSprite->play(vn::tweens::Fade::to(pictureSprite, 0.165f, afterTutorial ? 1.5f : 3.0f,
                                                 vn::ease::sine, 0, afterTutorial ? g : 1.0f + g),
                            tags::pausable);
    }
    if (boardPicture != nullptr) {
        // The board picture fades in only once the last column has started.
        boardPicture->play(
            vn::tweens::Fade::to(boardPicture, 0.065f, 2.0f, vn::ease::sine, 0, tEnd),
            tags::pausable);
    }
    if (shadowSprite != nullptr) {
        shadowSprite->play(vn::tweens::Fade::to(shadowSprite, 0.25f, 3.625f, vn::ease::sine, 0, g),
                           tags::pausable);
    }

    // landBoard runs 3 s after the last column's start plus the lead g.
    play(new vn::Group(true, vn::tweens::call([this](void*) { landBoard(); }, this),
                       tEnd + 3.0f + g),
         tags::pausable);
    // Tutorial kind 1 is the one tutorialLevels assigns to level 2.
    if (tutorialType == 1) {
        // The second tutorial's board, in the level's top-left corner.
        play(new vn::Group(
                 true,
                 vn::tweens::call(
                     [this](void*) {
                         // The hint sits on cell (1, 1). The six listed cells and the star are
                         // highlighted, and cells without a block are left out.
                         if (Block* middle = blockAt({1, 1})) {
                             showHint(middle, false);
                         }
                         std::vector<vn::Node*> nodes;
                         for (const vn::Vector2<int> cell :
                              {vn::Vector2<int>{0, 0}, {0, 1}, {0, 2}, {1, 0}, {1, 1}, {2, 1}}) {
                             if (Block* block = blockAt(cell)) {
                                 nodes.push_back(block);
                             }
                         }
                         if (star != nullptr) {
                             nodes.push_back(star);
                         }
                         highlight(nodes, false);
                     },
                     this),
                 tEnd + 2.5f + g),
             tags::pausable);
    }

    // On level 1 the HUD stays hidden until tooltip 0 has been seen.
    if (level != 1 || data.stats.tooltips[0]) {
        showHud(tEnd + 2.5f + g);
    }

    if (star != nullptr && starBlock != nullptr) {
        // The star appears half a second after the last column has started.
        const float ts = tEnd + 0.5f;
        star->setOpacity(0.0f);
        // The star is parented to its block and centred on it, so it rides the block down.
        star->setPosition(starBlock->getSize() * 0.5f);
        star->setRotation(180.0f);
        star->setScale(1.0f);
        star->setTransformationalParent(starBlock);
        star->setVisible(true);
        // Read after setScale(1.0f), so the star shrinks from 20 times down to scale 1 while it
        // fades in and turns from 180 to 360 degrees.
        const vn::Vector2<float> starScale = star->getScale();
        star->scale(20.0f);
        star->play(
            new vn::Group(false, vn::tweens::Fade::to(star, 1.0f, 1.125f, vn::ease::sine),
                          vn::tweens::Scale::to(star, starScale, 1.125f, vn::ease::exponentialOut),
                          vn::tweens::Rotate::by(star, 180.0f, 1.0f, vn::ease::sineOut), ts),
            tags::pausable);
        emitStarBurst(ts, starLanding);

        // Timeline from ts: fall sound and rumble at ts, flash at ts + 0.75, impact sound and
        // rumble at ts + 0.8125, block squash at ts + 0.925.
        Block* target = starBlock;
        play(new vn::Group(true,
                           vn::tweens::call(
                               [this, target](void*) {
                                   gameData->audio.playSound(Sound::StarFall, panOf(target),
                                                             std::nanf(""), 1.0f);
                                   vibrate(getCore(), &starFallRumble, 0.0f);
                               },
                               this),
                           ts),
             tags::pausable);
        play(new vn::Group(true,
                           vn::tweens::call(
                               [this, target](void*) {
                                   gameData->audio.playSound(Sound::StarImpact, panOf(target),
                                                             std::nanf(""), 1.0f);
                                   vibrate(getCore(), &starImpactRumble, 0.0f);
                               },
                               this),
                           ts + 0.8125f),
             tags::pausable);

        // The flash starts at 6.5 times the interface scale s1 and shrinks to s1 in 0.25 s while
        // fading to 0.275, then removes itself.
        auto* flash = create<vn::Sprite>(std::string("#Star.png"), layers[0], 10);
        flash->setName("Star");
        flash->setOpacity(0.0f);
        flash->setPosition(starLanding);
        flash->setRenderTarget(data.renderTarget3.get());
        flash->setScale(s1);
        flash->scale(6.5f);
        flash->play(
            new vn::Group(
                true,
                new vn::Group(false, vn::tweens::Fade::to(flash, 0.275f, 0.25f, vn::ease::sine),
                              vn::tweens::Scale::to(flash, {s1, s1}, 0.25f, vn::ease::sine)),
                vn::tweens::removeSelf(flash), ts + 0.75f),
            tags::pausable);

        const vn::Vector2<float> blockScale = target->getScale();
        // The block dips to 95.5% of its scale in 0.175 s, then returns over 1 s.
        target->play(
            new vn::Group(
                true, vn::tweens::Scale::to(target, blockScale * 0.955f, 0.175f, vn::ease::sine),
                vn::tweens::Scale::to(target, blockScale, 1.0f, vn::ease::sine), ts + 0.925f),
            tags::pausable);
    }

    // Left out after a tutorial and when there is no picture.
    if (!afterTutorial && pictureSprite != nullptr) {
        // The level number names the background picture and its blurred copy.
        fallShade = create<vn::Sprite>("@Backgrounds.Blurred/" + std::to_string(level) + ".ktx",
                                       static_cast<vn::Node*>(this), 0);
        fallShade->setAnchor(pictureSprite->getAnchor());
        fallShade->setPosition(pictureSprite->getPosition());
        fallShade->setRenderTarget(pictureSprite->getRenderTarget());
        if (vn::Node* parent = pictureSprite->getTransformationalParent()) {
            fallShade->setTransformationalParent(parent);
        }
        fallShade->setColor({0, 0, 0, 255});
        fallShade->setOpacity(0.6f);
        // The shade is a black copy at twice the picture's scale and 0.6 opacity. It fades out
        // from g + 1 s, then detaches.
        fallShade->setScale(pictureSprite->getScale() * 2.0f);
        vn::Sprite* shade = fallShade;
        shade->play(new vn::Group(true, vn::tweens::Fade::to(shade, 0.0f, 2.375f, vn::ease::sine),
                                  vn::tweens::call(
                                      [this, shade](void*) {
                                          // fallShade is cleared only if it still names this
                                          // sprite.
                                          if (fallShade == shade) {
                                              fallShade = nullptr;
                                          }
                                          shade->detachSelf(true);
                                      },
                                      shade),
                                  g + 1.0f),
                    tags::pausable);
    }

    // The position parameter starts at the leftmost pan. Progress starts at 0.2 after a tutorial,
    // where the first stage below is left out.
    audio.setParameter(Parameter::BlockFallPosition, minPan);
    audio.setParameter(Parameter::BlockFallProgress, afterTutorial ? 0.2f : 0.0f);
    // The sound and sweeps start one second before the first column, or at once if t0 is under 1
    // s.
    const float soundDelay = std::max(t0 - 1.0f, 0.0f);
    play(new vn::Group(true,
                       vn::tweens::call(
                           [this, minPan](void*) {
                               gameData->audio.playSound(Sound::BlockFall, minPan, std::nanf(""),
                                                         1.0f);
                           },
                           this),
                       soundDelay),
         tags::pausable);
    // Builds a setter for one audio parameter, used as a tween target.
    const auto parameter = [this](Parameter which) {
        return [this, which](float value) { gameData->audio.setParameter(which, value); };
    };
    // The position sweeps linearly from the leftmost block's pan to the rightmost's over the fall.
    play(vn::tweens::tween(parameter(Parameter::BlockFallPosition), minPan, maxPan, duration,
                           vn::ease::linear, 0, soundDelay),
         tags::pausable);
    const auto progress = parameter(Parameter::BlockFallProgress);
    // Progress moves in stages: 0 to 0.2 in the first 10% of the fall, 0.2 to 0.8 over 80% plus
    // 0.75 s, and 0.8 to 1 over 10% plus 0.75 s.
    play(new vn::Group(
             true,
             afterTutorial
                 ? nullptr
                 : vn::tweens::tween(progress, 0.0f, 0.2f, 0.1f * duration, vn::ease::sineIn),
             vn::tweens::tween(progress, 0.2f, 0.8f, 0.8f * duration + 0.75f, vn::ease::linear),
             vn::tweens::tween(progress, 0.8f, 1.0f, 0.1f * duration + 0.75f, vn::ease::sineOut),
             soundDelay),
         tags::pausable);
}

// Runs from the tween that fall() schedules; from here on the board takes input.
void Game::landBoard() {
    GameData& data = *gameData;
    boardActive = boardLanded = true;
    data.renderTarget2->active = true;
    // Each block's hit area is a square of side 92 × scale centred on its position, with corners
    // floored. At scale 1, a block at (300, 200) gets {254, 154, 92, 92}.
    const float a = 92.0f * data.scale;
    for (const auto& column : grid) {
        for (Block* block : column) {
            if (block != nullptr) {
                const vn::Vector2<float> p = block->getPosition();
                block->hitRect = {std::floor(p.x - a / 2.0f), std::floor(p.y - a / 2.0f), a, a};
            }
        }
    }
    playCollectableTransition();
    // With a pad and the camera option, the camera moves to the selected block unless the right
    // stick is tilting it.
    if (selectionShown) {
        showSelection(data.controls, false);
        if (data.controls != Controls::Mouse && data.config.video.camera && endScreen == nullptr &&
            tutorial == nullptr && selectionShown && selectedBlock != nullptr && !stickTilt) {
            setParallaxPoint(selectedBlock->getPosition(), false);
        }
    }
    // The pause icon fades up to 0.25 only if it is nearly hidden, and never in tutorial kind 0.
    if (pauseIcon->getOpacity() < 0.1f && tutorialType != 0) {
        pauseIcon->play(vn::tweens::Fade::to(pauseIcon, 0.25f, 1.0f, vn::ease::sine),
                        tags::iconFade);
    }
    if (level == 1) {
        triggerTooltip(0);
    }
    // Must follow the hitRect update above, because the bounds are built from the hit areas.
    updateBoardBounds();
}

// Each part is moved off its place and tweened back to where it was, all after delay.
void Game::showHud(float delay) {
    const GameData& data = *gameData;
    const float s2 = data.scale;
    const float h = data.resolution.y;
    hud->play(vn::tweens::Fade::to(hud, 1.0f, 1.5f, vn::ease::sine, 0, delay), tags::pausable);
    // The extra drop below the screen: 64 × scale for a three-column board, 16 × scale otherwise.
    const float o = (grid.size() == 3 ? 64.0f : 16.0f) * s2;

    // The tween's target is the label's current position, read before the move below. The label
    // then starts h - barTrack.y + o lower and slides back over 2 s.
    auto* counterMove = vn::tweens::Move::to(counterLabel, counterLabel->getPosition(), 2.0f,
                                             vn::ease::cubicOut, 0, delay);
    counterLabel->move(vn::Axis::Y, h - barTrack->getPosition(vn::Axis::Y) + o);
    counterLabel->play(counterMove, tags::pausable);

    auto* trackMove =
        vn::tweens::Move::to(barTrack, barTrack->getPosition(), 2.0f, vn::ease::cubicOut);
    auto* trackScale =
        vn::tweens::Scale::to(barTrack, barTrack->getScale(), 2.475f, vn::ease::cubicOut);
    // The track starts at h + o, below the screen, at 62.5% width, and regains its position in 2 s
    // and its width in 2.475 s.
    barTrack->setPosition(vn::Axis::Y, h + o);
    barTrack->scale(vn::Axis::X, 0.625f);
    barTrack->play(new vn::Group(false, trackMove, trackScale, delay), tags::pausable);

    // The line fades in once the track has reached full width.
    barLine->play(vn::tweens::Fade::to(barLine, 1.0f, 1.5f, vn::ease::sine, 0, delay + 2.475f),
                  tags::pausable);
    barFill->setOpacity(0.0f);
    barFill->play(vn::tweens::Fade::to(barFill, 1.0f, 0.75f, vn::ease::sine, 0, delay + 1.375f),
                  tags::pausable);
}

// except, the cursor, its shadow and snapshot passes are skipped together with their whole
// subtrees, because apply does not descend into them.
void Game::showAll(bool visible, vn::Node* except) {
    GameData& data = *gameData;
    for (vn::RenderTexture* target :
         {data.renderTarget1.get(), data.renderTarget6.get(), data.renderTarget2.get(),
          data.renderTarget4.get(), data.renderTarget3.get(), data.renderTarget7.get()}) {
        target->active = visible;
    }
    // The pointer and its shadow keep their visibility, and so do the passes of a still
    // that is being taken (isSnapshotNode).
    const std::function<void(vn::Node*)> apply = [&](vn::Node* node) {
        for (vn::Node* child : node->getChildren()) {
            if (child == cursor || child == data.cursorShadow || child == except ||
                isSnapshotNode(child)) {
                continue;
            }
            child->setVisible(visible);
            apply(child);
        }
    };
    apply(this);
}

// boardBounds covers every block's hit area. width comes from the last block, since landBoard
// gives every hit area the same side.
void Game::updateBoardBounds() {
    float minX = 1e10f;
    float minY = 1e10f;
    float maxX = 0.0f;
    float maxY = 0.0f;
    float width = 0.0f;
    for (const auto& column : grid) {
        for (const Block* block : column) {
            if (block == nullptr) {
                continue;
            }
            const vn::Rect<float>& rect = block->hitRect;
            minX = std::min(minX, rect.x);
            minY = std::min(minY, rect.y);
            maxX = std::max(maxX, rect.x);
            maxY = std::max(maxY, rect.y);
            width = rect.width;
        }
    }
    // Example: hit areas at x 254 and 354 with side 92 give x 254 and width 100 + 92 = 192.
    boardBounds = {minX, minY, maxX - minX + width, maxY - minY + width};
}

} // namespace scenes
