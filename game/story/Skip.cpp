/*
 * Shows a hold-to-skip prompt: a shadowed label near the top left, and under it a bar whose
 * progress sprite grows from the left while a grey track shrinks toward the right. setSkipping
 * starts or drops a hold as input, readiness and the enabled flag allow. A hold that lasts its
 * remaining share of holdTime calls complete, which runs onSkip once, sets done and fades the
 * prompt out. The node starts fully transparent.
 */
#include "game/story/Skip.h"

#include "game/shell/GameData.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int promptTag = 0;

} // namespace

Skip::Skip(vn::Node* parent, int zOrder)
    : vn::Node(parent, zOrder), gameData(static_cast<GameData*>(getCore()->getUserData())) {
    initialize();
}

void Skip::initialize() {
    const float h = gameData->resolution.y;
    const float t = gameData->scale;
    vn::Scene* scene = getScene();

    const float y0 = std::floor(0.07f * h);
    const int characterSize = static_cast<int>(28.0f * t);
    // The label's left edge sits half a character nearer the side than its centre is to the top:
    // with h = 1080 and scale 1, y0 = 75 and x0 = 61.
    const float x0 = std::floor(y0 - static_cast<float>(characterSize) * 0.5f);

    label = scene->create<vn::Label>(gameData->texts.holdToSkip, gameData->fontName,
                                     static_cast<unsigned>(characterSize),
                                     static_cast<vn::Node*>(this), 1);
    label->set3D(false);
    label->setAnchor({0.0f, 0.5f}, false);
    label->enableShadow({2.0f * t, 2.0f * t}, {0, 0, 0, 255});
    label->setPosition({x0, y0});
    label->setProjection(vn::Projection::Orthographic);
    label->setSubpixelRendering(false);

    const float thickness = std::round(3.0f * t);
    const vn::Vector2<float> labelSize = label->getSize();
    // The bar's top lies 12 scaled pixels below the label's bottom edge.
    const float barY = y0 + 12.0f * t + labelSize.y * 0.5f;

    const auto makeBar = [&](vn::Color color, vn::Vector2<float> anchor,
                             vn::Vector2<float> position, float length) {
        auto* bar = scene->create<vn::Sprite>(std::string("#Point.png"),
                                              static_cast<vn::Node*>(this), 0);
        bar->set3D(false);
        bar->setAnchor(anchor);
        bar->setColor(color);
        bar->setPosition(position);
        bar->setProjection(vn::Projection::Orthographic);
        bar->setScale({length, thickness});
        return bar;
    };
    // The x scale serves as each bar's length. The shadow is never rescaled, so it holds the full
    // length that setSkipping reads. The track is anchored at its right end, so shrinking it
    // clears the left part as the progress bar fills it.
    shadowBar = makeBar(vn::Color(0, 255), {0.0f, 0.0f}, {x0 + 2.0f * t, barY + 2.0f * t},
                        labelSize.x);
    trackBar = makeBar(vn::Color(144, 255), {1.0f, 0.0f}, {x0 + labelSize.x, barY}, labelSize.x);
    progressBar = makeBar(vn::Color(), {0.0f, 0.0f}, {x0, barY}, 0.0f);

    setOpacity(0.0f);
}

void Skip::setEnabled(bool value) {
    // Only a change from enabled to disabled fades the prompt out and cancels a running hold's
    // timer.
    if (enabled && !value) {
        stopAllTweens();
        play(vn::tweens::Fade::to(this, 0.0f, 0.5f, vn::ease::sine), promptTag);
    }
    enabled = value;
}

void Skip::setSkipping(bool held) {
    if (done) {
        return;
    }
    // Once done is set, every later call is ignored; a call that leaves the outcome unchanged does
    // nothing.
    const bool want = held && ready && enabled;
    if (want == skipping) {
        return;
    }
    const float full = shadowBar->getScale().x;
    const float thick = progressBar->getScale().y;
    Audio& audio = gameData->audio;

    if (want) {
        // A prompt still showing from an earlier hold resumes from its frozen length.
        const float filled = getOpacity() > 0.0f && full > 0.0f ? progressBar->getScale().x / full
                                                                : 0.0f;
        const float remaining = (1.0f - filled) * holdTime;
        setOpacity(std::max(getOpacity(), 0.25f));
        stopAllTweens();
        play(new vn::Group(false, vn::tweens::Fade::to(this, 1.0f, 0.5f, vn::ease::sineOut),
                           new vn::Group(false,
                                         vn::tweens::call([this](void*) { complete(); }, nullptr),
                                         remaining)),
             promptTag);
        progressBar->stopAllTweens();
        progressBar->play(
            vn::tweens::Scale::to(progressBar, {full, thick}, remaining, vn::ease::sine), promptTag);
        trackBar->stopAllTweens();
        trackBar->play(vn::tweens::Scale::to(trackBar, {0.0f, thick}, remaining, vn::ease::sine),
                       promptTag);
        audio.updateParameter(getScene(), Parameter::SkipProgress, 1.0f, remaining, 0.0f);
    } else {
        progressBar->stopAllTweens();
        trackBar->stopAllTweens();
        stopAllTweens();
        // The bars keep their frozen lengths while the prompt fades, and a quick re-hold resumes
        // from them; only after the fade are they reset to empty and full.
        play(new vn::Group(true, vn::tweens::Fade::to(this, 0.0f, 0.5f, vn::ease::sine),
                           vn::tweens::call(
                               [this, full](void*) {
                                   progressBar->setScale(vn::Axis::X, 0.0f);
                                   trackBar->setScale(vn::Axis::X, full);
                               },
                               nullptr),
                           0.5f),
             promptTag);
        audio.updateParameter(getScene(), Parameter::SkipProgress, 0.0f, 0.5f, 0.5f);
    }
    skipping = want;
}

void Skip::complete() {
    if (!enabled) {
        return;
    }
    // onSkip may disable the prompt itself, which already starts its fade-out; the check below
    // then keeps it from starting a second time.
    if (onSkip) {
        onSkip();
    }
    done = true;
    if (enabled) {
        stopAllTweens();
        play(vn::tweens::Fade::to(this, 0.0f, 0.5f, vn::ease::sine), promptTag);
    }
    enabled = false;
}
