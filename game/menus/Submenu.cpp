/*
 * Drives one menu page from the game's input events. The constructor hooks "Controls",
 * post-render, "Move" and "Select", and each handler first checks that the page is active and
 * interactive. Moves walk a cursor through enabled rows via nextRow, Left and Right step the
 * current row's option, and Select runs the highlighted row unless keys took over in this same
 * frame. selectBlocked is set in onControls and cleared after the next render. setActive picks the
 * starting row, calls arrange to lay the rows out and compute hit areas, and plays the swing
 * tweens under swingTag, with a possibly delayed sound under soundTag.
 */
#include "game/menus/Submenu.h"

#include "game/menus/Button.h"
#include "game/menus/PageHost.h"
#include "game/shell/GameData.h"
#include "game/shell/input/GameEvents.h"

#include <algorithm>
#include <limits>
#include <utility>

namespace {

// Tween tags: soundTag marks a sound deferred by a long delay, and swingTag lets setActive stop a
// swing still running before it starts the opposite one.
constexpr int soundTag = 0;
constexpr int swingTag = 2;

// Passed as the pitch of each sound this page plays.
constexpr float noPitch = std::numeric_limits<float>::quiet_NaN();

// The scene shows its pages as the menu, or over paused play.
bool isInMenu(vn::Scene* scene) {
    const auto* host = dynamic_cast<PageHost*>(scene);
    return host != nullptr && !host->isOverPlay();
}

// True only for a PageHost scene that shows its pages over paused play; any other scene gives
// false from both helpers.
bool isOverPlay(vn::Scene* scene) {
    const auto* host = dynamic_cast<PageHost*>(scene);
    return host != nullptr && host->isOverPlay();
}

} // namespace

// gameData is read from the core's user data, so the core must hold the GameData there before any
// page is built; inMenuScene is fixed here from the scene the page is built in.
Submenu::Submenu(vn::Node* parent, int z, Submenu* previous, int returnIndex)
    : vn::Node(parent, z), RowOwner(this), inMenuScene(isInMenu(getScene())),
      returnIndex(returnIndex), previous(previous),
      gameData(static_cast<GameData*>(getCore()->getUserData())) {
    // The page stays transparent and hidden until setActive. Centring it in the view, together
    // with arrange's centred anchor, puts the middle of the column at the screen centre.
    setOpacity(0.0f);
    vn::Node::setPosition(gameData->resolution * 0.5f);
    vn::Node::setVisible(false);
    initializeEvents();
}

void Submenu::initializeEvents() {
    vn::Core* core = getCore();
    gameEvents::controls(core)->attach(this, &Submenu::onControls);
    core->getEventDispatcher()->postRender.attach(this, &Submenu::onPostRender);
    gameEvents::move(core)->attach(this, &Submenu::onMove);
    gameEvents::select(core)->attach(this, &Submenu::onSelect);
}

bool Submenu::onControls(Controls controls) {
    // An inactive or non-interactive page ignores the switch.
    if (!active || !interactive) {
        return true;
    }
    if (controls == Controls::Mouse) {
        // Switching to the pointer drops the key highlight from every row, then replays the
        // pointer so the row under it is hovered at once, without waiting for a real move.
        for (Button* button : buttons) {
            if (button->active) {
                button->setActive(false);
            }
        }
        gameData->controls = Controls::Mouse;
        replayPointer();
        return true;
    }
    const bool highlighted =
        std::any_of(buttons.begin(), buttons.end(), [](const Button* b) { return b->active; });
    // Switching to keys highlights the current row, or row 0 when there is none. selectBlocked
    // keeps that same key event from also running the row; onPostRender clears it after the frame.
    if (!highlighted && !buttons.empty()) {
        const int row = index == -1 ? 0 : index;
        buttons[static_cast<std::size_t>(row)]->setActive(true);
        selectBlocked = true;
    }
    return true;
}

bool Submenu::onPostRender() {
    selectBlocked = false;
    return true;
}

bool Submenu::onMove(Direction direction, bool repeat) {
    // A move is dropped once an action is taken, on an inactive page or with no current row.
    if (gameData->actionTaken || !active || index == -1 || !interactive) {
        return true;
    }
    Button* current = buttons[static_cast<std::size_t>(index)];
    int step = 0;
    // Left and Right never move the cursor: they step the current row's option by one. Diagonals
    // count as up or down.
    switch (direction) {
    case Direction::Left:
        current->changeOption(-1, false, true);
        return true;
    case Direction::Right:
        current->changeOption(1, false, true);
        return true;
    case Direction::Up:
    case Direction::UpLeft:
    case Direction::UpRight:
        step = -1;
        break;
    case Direction::Down:
    case Direction::DownLeft:
    case Direction::DownRight:
        step = 1;
        break;
    default:
        return true;
    }
    // A single row has nowhere to go and is only highlighted again.
    if (buttons.size() == 1) {
        current->setActive(true);
        return true;
    }
    // The highlight changes only when nextRow finds another enabled row.
    const int row = nextRow(step, repeat);
    if (row != index) {
        current->setActive(false);
        buttons[static_cast<std::size_t>(row)]->setActive(true);
    }
    return true;
}

// Example with four enabled rows and index 3: step +1 on a fresh press reaches row 4, wraps to 0
// and returns 0. As a repeat it scans back from row 3 and returns 3, so a held key stops at the
// bottom. With rows 1 to 3 disabled and index 0, a fresh step +1 wraps and comes back to 0 after
// the full round.
int Submenu::nextRow(int step, bool repeat) const {
    const int count = static_cast<int>(buttons.size());
    int row = index;
    // At most one full round: a page whose rows are all disabled keeps its cursor.
    for (int visited = 0; visited < count; ++visited) {
        row += step;
        if (row >= count || row < 0) {
            if (repeat) {
                // A held key stops at the end: the last (or first) enabled row.
                for (int end = step > 0 ? count - 1 : 0; end >= 0 && end < count; end -= step) {
                    if (isEnabled(end)) {
                        return end;
                    }
                }
                return index;
            }
            row = step > 0 ? 0 : count - 1;
        }
        if (isEnabled(row)) {
            return row;
        }
    }
    return index;
}

bool Submenu::isEnabled(int row) const {
    return buttons[static_cast<std::size_t>(row)]->properties.enabled;
}

bool Submenu::onSelect(bool pressed) {
    // The row runs only on a real press under key control and once the page is at least one eighth
    // opaque, so not while it is fading in from transparent. It also needs to be outside the frame
    // in which keys took over, with a current row in range.
    if (gameData->actionTaken || !pressed || !active || getOpacity() < 0.125f ||
        gameData->controls == Controls::Mouse || selectBlocked || !interactive || index < 0 ||
        index >= static_cast<int>(buttons.size())) {
        return true;
    }
    Button* current = buttons[static_cast<std::size_t>(index)];
    // A current row that has lost its highlight is not run.
    if (!current->active) {
        return true;
    }
    current->select();
    // This is the only place a handler here returns false, after the row has run.
    return false;
}

void Submenu::replayPointer() {
    // Dispatches the last known cursor position, shifted by the letterbox offset, as a new mouse
    // move, so hover is worked out again against where the rows are now.
    getCore()->getEventDispatcher()->mouseMoved.dispatch(gameData->cursorPosition +
                                                         gameData->letterbox);
}

void Submenu::setActive(bool active, int sound, bool animate, int index, float delay, float speed,
                        float swing) {
    // Asking for the current state again is a no-op: no callback, sound or tween.
    if (active == this->active) {
        return;
    }
    if (onActive) {
        // The callback sees the new state before any field of the page changes.
        onActive(active);
    }
    if (sound != 0) {
        const Sound which = sound == 1 ? Sound::SubmenuIn : Sound::SubmenuOut;
        const vn::Renderer* renderer = getCore()->getRenderer();
        // The sound is panned by twice the renderer's horizontal projection offset, or centred
        // when there is no renderer.
        const float pan = renderer != nullptr ? 2.0f * renderer->getProjectionOffset().x : 0.0f;
        GameData* data = gameData;
        // Above 0.4 s, the sound waits out the delay inside a tween under soundTag. A shorter
        // delay plays it at once, ahead of the animation.
        if (delay > 0.4f) {
            play(new vn::Group(false,
                               vn::tweens::call(
                                   [data, which, pan](void*) {
                                       data->audio.playSound(which, pan, noPitch, 1.0f);
                                   },
                                   nullptr),
                               delay),
                 soundTag);
        } else {
            data->audio.playSound(which, pan, noPitch, 1.0f);
        }
    }
    this->active = active;
    const int count = static_cast<int>(buttons.size());
    // An index outside the rows becomes -1, for example 5 with three rows; activation then falls
    // back to the first enabled row.
    this->index = index >= 0 && index < count ? index : -1;

    if (active) {
        // Stale highlights are cleared before layout. Only under keys is the chosen row
        // highlighted again; with the pointer, hover does that.
        for (Button* button : buttons) {
            if (button->active) {
                button->setActive(false);
            }
        }
        // The hover check is asked for only when the page appears at once over paused play.
        arrange(!animate && isOverPlay(getScene()));
        if (this->index == -1) {
            for (int row = 0; row < count; ++row) {
                if (isEnabled(row)) {
                    this->index = row;
                    break;
                }
            }
        }
        if (gameData->controls != Controls::Mouse && this->index != -1) {
            buttons[static_cast<std::size_t>(this->index)]->setActive(true);
        }
        // The page is made visible before any fade so the swing-in is seen. A page that is being
        // deactivated stays visible until its swing-out ends.
        vn::Node::setVisible(true);
    }

    if (!animate) {
        // A page leaving without animation is hidden at once; the game always animates it.
        setOpacity(active ? 1.0f : 0.0f);
        if (!active) {
            vn::Node::setVisible(false);
        }
        return;
    }
    // Stops a swing still running, so two swings never fight over opacity, scale and rotation.
    stopTween(swingTag);
    if (active) {
        // The swing-in starts from the swung-out pose and waits delay. It then runs the fade
        // (0.325 s) alongside the scale and rotation (0.425 s), all times speed. At the end it
        // replays the pointer so hover matches the settled rows.
        setOpacity(0.0f);
        setRotation3D({0.0f, -50.0f * swing, 0.0f});
        setScale(0.875f);
        play(new vn::Group(
                 true,
                 new vn::Group(
                     false, vn::tweens::Fade::to(this, 1.0f, 0.325f * speed, vn::ease::sineOut),
                     vn::tweens::Scale::to(this, {1.0f, 1.0f}, 0.425f * speed, vn::ease::sineOut),
                     vn::tweens::Rotate3D::to(this, {0.0f, 0.0f, 0.0f}, 0.425f * speed,
                                              vn::ease::sineOut),
                     delay),
                 vn::tweens::call(
                     [this](void*) {
                         if (gameData->controls == Controls::Mouse) {
                             replayPointer();
                         }
                     },
                     nullptr)),
             swingTag);
    } else {
        // The swing-out has no delay and hides the node only after its parallel part ends: at
        // speed 1, after 0.425 s.
        play(
            new vn::Group(
                true,
                new vn::Group(
                    false, vn::tweens::Fade::to(this, 0.0f, 0.325f * speed, vn::ease::sineIn),
                    vn::tweens::Scale::to(this, {0.875f, 0.875f}, 0.425f * speed, vn::ease::sineIn),
                    vn::tweens::Rotate3D::to(this, {0.0f, 50.0f * swing, 0.0f}, 0.425f * speed,
                                             vn::ease::sineIn)),
                vn::tweens::call([this](void*) { vn::Node::setVisible(false); }, nullptr)),
            swingTag);
    }
}

void Submenu::select(int i) {
    // An out-of-range i is ignored. The previous row is unhighlighted only when it differs from i
    // and is itself in range.
    if (i < 0 || i >= static_cast<int>(buttons.size())) {
        return;
    }
    if (index != i && index >= 0 && index < static_cast<int>(buttons.size())) {
        buttons[static_cast<std::size_t>(index)]->setActive(false);
    }
    index = i;
    buttons[static_cast<std::size_t>(i)]->setActive(true);
}

void Submenu::setOnActive(std::function<void(bool)> callback) {
    onActive = std::move(callback);
}

// Example at scale 1 with three rows, no headers, zero spacing and 40-pixel labels without
// baseline adjustment: y starts at 20 and the rows sit at 20, 78 and 136. Top is 0 and bottom 156,
// so the page is 156 high.
void Submenu::arrange(bool hoverCheck) {
    if (buttons.empty()) {
        return;
    }
    const float s = gameData->scale;
    for (Button* button : buttons) {
        // Every row is refreshed first so the label sizes read below are current.
        button->refresh(true, false);
    }
    // Half the height of a label above its baseline anchor.
    const auto halfHeight = [](const vn::Label* l) {
        return 0.5f * (l->getSize().y - l->getBaselineAdjustment());
    };
    float y = 0.0f;
    for (std::size_t i = 0; i < buttons.size(); ++i) {
        Button* button = buttons[i];
        const vn::Node* header = button->properties.header;
        const auto* headerLabel = dynamic_cast<const vn::Label*>(header);
        // Only the first row shifts the start: by its header's place and half the header label's
        // height, or by half its own label's height when it has no header.
        if (i == 0) {
            if (header != nullptr) {
                y -= header->getPosition().y;
            }
            if (headerLabel != nullptr) {
                y += halfHeight(headerLabel);
            } else if (header == nullptr) {
                y += 0.5f * button->label->getSize().y;
            }
        }
        button->setPosition({0.0f, 58.0f * s * static_cast<float>(i) + y});
        // Spacing, the header offset and half a header label's height push every later row down,
        // beyond the fixed 58*s step.
        y += button->properties.spacing;
        if (header != nullptr) {
            y += header->getPosition().y;
        }
        if (headerLabel != nullptr) {
            y += halfHeight(headerLabel);
        }
    }

    const Button* first = buttons.front();
    const Button* last = buttons.back();
    // The page's height runs from the top of the first row's header (or label) to the bottom of
    // the last label. A zero width and a centred anchor keep the column centred on the page
    // position.
    const float bottom = last->getPosition().y +
                         0.5f * (last->label->getSize().y + last->label->getBaselineAdjustment());
    float top = first->getPosition().y;
    if (const vn::Node* header = first->properties.header) {
        top += header->getPosition().y;
        if (const auto* headerLabel = dynamic_cast<const vn::Label*>(header)) {
            top -= 0.5f * headerLabel->getSize().y;
        }
    } else {
        top -= 0.5f * first->label->getSize().y;
    }
    setSize({0.0f, bottom - top});
    setAnchor({0.5f, 0.5f});

    updateHitAreas();
    // Only the first row whose hit area holds the pointer is suppressed.
    if (hoverCheck && gameData->controls == Controls::Mouse) {
        for (Button* button : buttons) {
            if (button->hitArea.contains(gameData->cursorPosition)) {
                button->hoverSuppressed = true;
                break;
            }
        }
    }
    // Pages in a menu scene are drawn with the perspective-offset projection.
    if (inMenuScene) {
        setProjection(vn::Projection::PerspectiveOffset);
    }
}

void Submenu::updateHitAreas() {
    const float s = gameData->scale;
    for (Button* button : buttons) {
        const vn::Label* label = button->label;
        // Submenu is the only RowOwner.
        const auto* owner = static_cast<const Submenu*>(button->properties.owner);
        // With an owner, the offset is the page's position minus half its height minus 30*s, read
        // from the size arrange has just set. A row without an owner uses its label's metrics
        // instead.
        const float offset = owner != nullptr
                                 ? owner->getPosition().y - owner->getSize().y * 0.5f - 30.0f * s
                                 : 0.5f * label->getBaselineAdjustment() - label->getSize().y;
        // Every row's area has the same width, centred on submenuCenter, and is 16*s taller than
        // its label.
        const float width = gameData->submenuBackgroundCenter;
        button->hitArea = {gameData->submenuCenter - width * 0.5f,
                           button->getPosition().y + offset + 8.0f * s, width,
                           label->getSize().y + 16.0f * s};
    }
}
