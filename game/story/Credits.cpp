/*
 * Runs the credits roll. initializeObjects makes one shared divider sprite and one group of labels
 * per screen. start asks schedule for each screen's times, then queues every fade, turn and
 * divider tween at once. A last scene tween calls end(true). A Skip prompt, fed the held input on
 * each update, can call end(false) sooner. end acts only once: it makes a Menu, hands over to it
 * through transition and fades the audio parameters down.
 */
#include "game/story/Credits.h"

#include "game/menus/menu/Menu.h"
#include "game/shell/GameData.h"
#include "game/shell/input/Vibration.h"
#include "game/shell/transitions/Transition.h"
#include "game/story/Skip.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace scenes {

namespace {

constexpr int fadeTag = 0;  // a line's fade in and out; the divider's sequence
constexpr int turnTag = 1;  // a line's swing into the plane
constexpr int sceneTag = 0; // the prompt made ready; the roll's end

constexpr float firstStart = 1.5f;      // the first screen's title
constexpr float secondOffset = 0.825f;  // the first name after the title
constexpr float lineStep = 0.6125f;     // each later name after the one before
constexpr float holdAfterLast = 2.125f; // from the last line's start to the fade-out
constexpr float screenGap = 4.0875f;    // from the last line's start to the next screen
constexpr float extraGap = 0.5f;        // between screens, not after the last

} // namespace

Credits::Schedule Credits::schedule(const std::vector<std::size_t>& lineCounts) {
    Schedule result;
    float t = firstStart;
    for (std::size_t k = 0; k < lineCounts.size(); ++k) {
        // An empty screen is timed as one line.
        const std::size_t n = std::max<std::size_t>(lineCounts[k], 1);
        GroupTimes times;
        times.start = t;
        times.offsets.push_back(0.0f);
        for (std::size_t i = 1; i < n; ++i) {
            times.offsets.push_back(secondOffset + static_cast<float>(i - 1) * lineStep);
        }
        // For two or more lines this is the last line's offset. A single line still gets 0.825 s,
        // although its only offset is 0.
        times.length = secondOffset + static_cast<float>(n - 1) * lineStep;
        times.fadeOut = t + times.length + holdAfterLast;
        result.groups.push_back(std::move(times));
        t += result.groups.back().length + screenGap;
        // The extra gap goes only between screens, so end is the last screen's start + length +
        // screenGap.
        if (k + 1 < lineCounts.size()) {
            t += extraGap;
        }
    }
    result.end = t;
    return result;
}

Credits::Credits(vn::Core* core)
    : vn::Scene(core), gameData(static_cast<GameData*>(core->getUserData())) {}

void Credits::initialize() {
    GameData& data = *gameData;
    // A missing render target is passed over.
    for (int index : {0, 7, 1, 5, 2, 8}) {
        if (vn::RenderTexture* target = data.renderTargetAt(index)) {
            target->active = true;
        }
    }
    vibrate(getCore(), &stopVibration, 0.0f);
    data.audio.updateParameter(this, Parameter::SkipProgress, 0.0f, 1.75f, 0.0f);
    // The objects must exist before start lays them out, and the skip prompt comes after both.
    initializeObjects();
    start();

    // onSkip ends without the finished flag, which shortens the hold before the menu when the
    // credits were opened from the extras.
    skip = create<Skip>(static_cast<vn::Node*>(this), 100000);
    skip->onSkip = [this]() { static_cast<void>(end(false)); };
    skip->enabled = true;
    // Attached once the prompt exists, though the listener still checks it for null.
    initializeEvents();
    // Holds before this moment do not count.
    play(new vn::Group(true,
                       vn::tweens::call(
                           [this](void*) {
                               if (skip != nullptr) {
                                   skip->ready = true;
                               }
                           },
                           nullptr),
                       skipReadyAt),
         sceneTag);
}

void Credits::initializeEvents() {
    getCore()->getEventDispatcher()->update.attach(this, [this](float) {
        if (skip != nullptr) {
            // On each update, the prompt's skipping follows whether input is held.
            skip->setSkipping(gameData->inputHeld);
        }
        return true;
    });
}

void Credits::addLabel(std::vector<vn::Label*>& group, const std::string& text) {
    const GameData& data = *gameData;
    const float t = data.scale;
    // The first label of a group is a title at 22·t and the rest are names at 28·t; t = 1.5 gives
    // 33 and 42. The max keeps a negative size from wrapping when cast to unsigned.
    const int size = static_cast<int>(t * (group.empty() ? 22.0f : 28.0f));
    auto* label = create<vn::Label>(text, data.fontName, static_cast<unsigned>(std::max(size, 0)),
                                    static_cast<vn::Node*>(this), 0);
    label->setAnchor({0.5f, 0.5f}, false);
    label->setOpacity(0.0f);
    // Centred across the screen; the height is set per screen in start.
    label->setPosition(vn::Axis::X, data.resolution.x * 0.5f);
    label->setSubpixelRendering(true);
    group.push_back(label);
}

void Credits::initializeObjects() {
    const GameData& data = *gameData;
    const Texts::Credits& texts = data.texts.credits;

    line = create<vn::Sprite>(std::string("#Point.png"), static_cast<vn::Node*>(this), 0);
    line->setOpacity(0.0f);
    line->setPosition(vn::Axis::X, data.resolution.x * 0.5f);
    // The thickness is the whole-pixel ceiling of 2·scale and at least 1: scale 0.4 gives 1, scale
    // 1.5 gives 3.
    line->setScale(vn::Axis::Y, std::max(std::ceil(2.0f * data.scale), 1.0f));

    // Adds one screen. Its title goes first, while the vector is still empty, so it gets the title
    // size.
    auto group = [this](const std::string& title, const auto& names) {
        std::vector<vn::Label*>& labels = groups.emplace_back();
        addLabel(labels, title);
        for (const std::string& name : names) {
            addLabel(labels, name);
        }
    };
    group(texts.developedBy, std::vector<std::string>{texts.makerName});
    // names needs an entry for every role.
    for (std::size_t i = 0; i < texts.roles.size(); ++i) {
        group(texts.roles[i], std::vector<std::string>{texts.names[i]});
    }
    group(texts.additionalSupport, texts.additionalSupportNames);
    // Five names to a screen, each screen under its own title.
    const std::vector<std::string>& thanks = texts.specialThanksNames;
    // Twelve names make screens of 5, 5 and 2. An empty list makes no screen.
    for (std::size_t first = 0; first < thanks.size(); first += 5) {
        const auto last =
            thanks.begin() + static_cast<std::ptrdiff_t>(std::min(first + 5, thanks.size()));
        group(texts.specialThanks,
              std::vector<std::string>(thanks.begin() + static_cast<std::ptrdiff_t>(first), last));
    }
}

void Credits::start() {
    GameData& data = *gameData;
    const float w = data.resolution.x;
    const float h = data.resolution.y;
    const float t = data.scale;
    // Read back from the divider's Y scale, so initializeObjects must have run.
    const float thickness = line->getScale().y;

    std::vector<std::size_t> counts;
    for (const std::vector<vn::Label*>& labels : groups) {
        counts.push_back(labels.size());
    }
    const Schedule timeline = schedule(counts);

    for (std::size_t k = 0; k < groups.size(); ++k) {
        const std::vector<vn::Label*>& labels = groups[k];
        const GroupTimes& times = timeline.groups[k];
        const std::size_t n = labels.size();
        if (n == 0) {
            continue;
        }

        // Stacked from the top: the title, room for the divider, then the names; the
        // last line counts only its upper half.
        float y = 0.0f;
        // Worked example with t = 1, thickness 2, a title 30 high with a baseline adjustment of 6,
        // and one name 40 high with an adjustment of 8. The title adds 24 plus a gap of 18 + 20 +
        // 2, so the name sits at y = 64. The name, being last, adds half of 32, giving y = 80.
        for (std::size_t i = 0; i < n; ++i) {
            vn::Label* label = labels[i];
            label->setPosition(vn::Axis::Y, y);
            const bool last = i + 1 == n;
            const float gap = i == 0 ? 18.0f * t + 20.0f * t + thickness : last ? 0.0f : 24.0f * t;
            y += (label->getSize().y - label->getBaselineAdjustment()) * (last ? 0.5f : 1.0f) + gap;
        }
        // Continuing the example: (80 − 12)/2 = 34. With h = 1080 the title moves to 506 and the
        // name to 570.
        const float centring = (y - 12.0f * t) * 0.5f;
        for (vn::Label* label : labels) {
            label->setPosition(vn::Axis::Y,
                               std::floor(label->getPosition().y + h * 0.5f - centring));
        }

        for (std::size_t i = 0; i < n; ++i) {
            vn::Label* label = labels[i];
            // offsets has one entry per label, since the schedule was built from these same
            // counts.
            const float offset = times.offsets[i];
            const float begin = times.start + offset;
            // Lines alternate their turn about the vertical axis, +20° then −20°.
            label->setRotation3D({0.0f, i % 2 == 0 ? 20.0f : -20.0f, 0.0f});
            // A 2 s fade-in starts at begin. The fade-out is delayed by fadeOut − begin, so every
            // line of a screen fades out together at times.fadeOut.
            label->play(new vn::Group(false,
                                      vn::tweens::Fade::to(label, 1.0f, 2.0f, vn::ease::sineOut),
                                      vn::tweens::Fade::to(label, 0.0f, 0.875f, vn::ease::sineIn, 0,
                                                           times.fadeOut - begin),
                                      begin),
                        fadeTag);
            // From begin, the line turns flat over 2.75 s. Subpixel rendering goes off at 0.875 s,
            // and at 1.375 s the tagged turn is stopped.
            label->play(
                new vn::Group(
                    false,
                    vn::tweens::Rotate3D::to(label, {0.0f, 0.0f, 0.0f}, 2.75f,
                                             vn::ease::exponentialOut),
                    new vn::Group(
                        false,
                        vn::tweens::call([label](void*) { label->setSubpixelRendering(false); },
                                         nullptr),
                        0.875f),
                    // Nearly flat by now: the rest of the turn is dropped and the line is
                    // drawn flat from here on.
                    new vn::Group(false,
                                  vn::tweens::call(
                                      [label](void*) {
                                          label->stopTween(turnTag);
                                          label->set3D(false);
                                          label->setRotation3D({0.0f, 0.0f, 0.0f});
                                      },
                                      nullptr),
                                  1.375f),
                    begin),
                turnTag);
        }

        // The divider under the title: from three quarters of its length to a little more
        // than the title's width, then back to the title's width as it fades.
        const vn::Vector2<float> title = labels[0]->getSize();
        // The title is centred on its floored position, so this lies 18·t below the title's lower
        // edge, less half the thickness. Example: 15 + 540 − 34 − 1 + 18 = 538.
        const float lineY = std::floor(title.y * 0.5f + h * 0.5f - centring -
                                       std::floor(thickness * 0.5f) + 18.0f * t);
        // The title's width plus an eighth of it, or 40·t if that is more: a 200-wide title at t =
        // 1 gives 240, a 480-wide one gives 540.
        const float length = std::max(40.0f * t, title.x * 0.125f) + title.x;
        // Every screen queues its sequence on this one sprite now. Each sequence moves the sprite
        // into place only when it begins.
        vn::Sprite* divider = line;
        // 0.2125 s after the title, the sprite grows for 2.75 s. It then waits length − 0.8125 s
        // and shrinks for 0.875 s. That starts the shrink at start + length + 2.15 and ends it at
        // start + length + 3.025, before the next screen's divider begins at start + length + 4.8.
        divider->play(
            new vn::Group(
                true,
                vn::tweens::call(
                    [divider, w, lineY, length](void*) {
                        divider->setPosition({w * 0.5f, lineY});
                        divider->setScale(vn::Axis::X, 0.75f * length);
                    },
                    nullptr),
                new vn::Group(false,
                              vn::tweens::Scale::to(divider, {length, thickness}, 2.75f,
                                                    vn::ease::exponentialOut),
                              vn::tweens::Fade::to(divider, 1.0f, 2.0f, vn::ease::sineOut)),
                new vn::Group(
                    false,
                    vn::tweens::Scale::to(divider, {title.x, thickness}, 0.875f, vn::ease::sineIn),
                    vn::tweens::Fade::to(divider, 0.0f, 0.875f, vn::ease::sineIn),
                    times.length - 0.8125f),
                times.start + 0.2125f),
            fadeTag);
    }

    // The roll's own end, at the schedule's end time.
    play(new vn::Group(true,
                       vn::tweens::call([this](void*) { static_cast<void>(end(true)); }, nullptr),
                       timeline.end),
         sceneTag);

    // The ending's music runs on under the credits after an ending that was not skipped.
    Audio& audio = data.audio;
    // Only while the Outro is playing and creditsAfterOutro is false does the Outro run on
    // untouched. The flag is cleared only when this branch runs.
    if (audio.music != Music::Outro || data.creditsAfterOutro) {
        audio.updateParameter(this, Parameter::Fade, 1.0f, 1.25f, 0.0f);
        // The Fade parameter is set even when no music can be played.
        if (audio.available) {
            audio.playMusic(Music::Credits);
        }
        data.creditsAfterOutro = false;
    }
}

bool Credits::end(bool finished) {
    // A repeat call changes nothing and still returns true.
    if (ended) {
        return true;
    }
    ended = true;
    GameData& data = *gameData;
    // A later hold can no longer call end.
    if (skip != nullptr) {
        skip->setEnabled(false);
    }
    // A change already under way would refuse the menu: none is made for it.
    if (getChild("TransitionIn") == nullptr) {
        auto* menu = new Menu(getCore());
        menu->fromCredits = true;
        // Skipping credits opened from the extras comes back quickly.
        const float hold = !finished && data.returnTo == "Extras" ? 0.375f : 3.0f;
        static_cast<void>(transition(this, menu, hold, 1.0f, 1.0f));
    }
    data.audio.updateParameter(this, Parameter::Fade, 0.0f, 1.25f, 0.0f);
    data.audio.updateParameter(this, Parameter::SkipProgress, 1.0f, 1.25f, 0.0f);
    return true;
}

} // namespace scenes
