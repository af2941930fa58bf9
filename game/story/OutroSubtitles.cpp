// The ending's narration over the black cover: one line at a time on a label near the
// bottom of the view, a black band that sweeps off each line as it comes up and back over
// it as it goes, and glowing motes that rise on the outline of the first shape, drift
// outwards and fade, dimmed where they come near the line. The arithmetic is in
// OutroSubtitleMath.h; Outro::start decides when the lines come.
//
// Tween tags: the label 0 (its lines); the band 1 (a sweep) and 2 (the pending closing
// sweep); the ending's node 42 (the emitter and the spawns it has scheduled); a mote's
// sprite 0.

#include "game/puzzle/Game.h"
#include "game/shell/GameData.h"
#include "game/shell/shared/Later.h"
#include "game/story/IntroMotion.h"
#include "game/story/IntroTimeline.h"
#include "game/story/Outro.h"
#include "game/story/OutroSubtitleMath.h"
#include "game/story/SubtitleLine.h"

#include <cmath>
#include <cstdint>
#include <deque>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr int lineTag = 0;
constexpr int sweepTag = 1;
constexpr int closingSweepTag = 2;
constexpr int emitterTag = 42;
constexpr int moteTag = 0;

constexpr vn::Color white{255, 255, 255, 255};

void showBand(Outro& outro, bool visible) {
    for (vn::Quad* quad : outro.subtitleBandQuads) {
        if (quad != nullptr) {
            quad->setVisible(visible);
        }
    }
}

// Puts up one line: the text fades in and out, and the band sweeps off it and back.
void runLine(Outro& outro, const std::string& text, float duration) {
    vn::Label* label = outro.subtitleLabel;
    if (label == nullptr) {
        return;
    }
    const SubtitleTiming timing = subtitleTiming(duration);
    playSubtitleLine(label, text, timing, lineTag);

    // The band is released when the scene is revealed; no line runs after that.
    vn::Node* band = outro.subtitleBand;
    if (band == nullptr) {
        return;
    }
    const float s = outro.gameData->scale;
    const float top = subtitleBandTop(label->getPosition().y, s);
    const float slide = subtitleBandSlide(s);
    const float width = label->getSize().x;
    band->setPosition(vn::Axis::Y, top);
    for (int q = 0; q < 2; ++q) {
        vn::Quad* quad = outro.subtitleBandQuads[static_cast<std::size_t>(q)];
        if (quad == nullptr) {
            continue;
        }
        quad->setVisible(true);
        quad->setPoints(subtitleBandCorners(q, width, s).data());
        if (q == 1) {
            // Opaque at its top edge, clear at its bottom edge.
            auto& vertices = quad->getVertices();
            vertices[2].color.a = 0;
            vertices[3].color.a = 0;
        }
    }

    Outro* self = &outro;
    band->stopAllTweens(sweepTag);
    band->play(new vn::Group(true,
                             vn::tweens::Move::by(band, {0.0f, -slide}, timing.coverSlide,
                                                  vn::ease::quadraticOut, 0, timing.coverAway),
                             vn::tweens::call([self](void*) { showBand(*self, false); }, nullptr)),
               sweepTag);
    band->stopAllTweens(closingSweepTag);
    band->play(later(timing.coverBack,
                     [self, top, slide, timing]() {
                         vn::Node* node = self->subtitleBand;
                         if (node == nullptr) {
                             return;
                         }
                         node->setPosition(vn::Axis::Y, top - slide);
                         showBand(*self, true);
                         node->stopAllTweens(sweepTag);
                         node->play(new vn::Group(
                                        true,
                                        vn::tweens::Move::by(node, {0.0f, slide}, timing.coverSlide,
                                                             vn::ease::quadraticOut),
                                        vn::tweens::call([self](void*) { showBand(*self, false); },
                                                         nullptr)),
                                    sweepTag);
                     }),
               closingSweepTag);
}

// The record whose sprite this is; null when none is (records are only ever appended, so
// a callback looks its record up rather than keeping a pointer into the vector).
SubtitleParticle* recordOf(std::vector<SubtitleParticle>& records, const vn::Sprite* sprite) {
    for (SubtitleParticle& record : records) {
        if (record.sprite == sprite) {
            return &record;
        }
    }
    return nullptr;
}

vn::ease::Function driftEase(std::uint32_t draw) {
    switch (draw % 3) {
    case 0:
        return vn::ease::linear;
    case 1:
        return vn::ease::sineOut;
    default:
        return vn::ease::cubicOut;
    }
}

// A free record, made active; a new one with its sprite when all are in use.
SubtitleParticle& takeRecord(Outro& outro) {
    for (SubtitleParticle& record : outro.subtitleParticles) {
        if (!record.active) {
            record.active = true;
            return record;
        }
    }
    auto* sprite = outro.game->create<vn::Sprite>(std::string("#IntroParticle.png"),
                                                  outro.subtitleParticleLayer, 0);
    sprite->set3D(false);
    sprite->setProjection(vn::Projection::Orthographic);
    sprite->setPremultiplyAdditive(true);
    SubtitleParticle record;
    record.active = true;
    record.sprite = sprite;
    outro.subtitleParticles.push_back(record);
    return outro.subtitleParticles.back();
}

// One mote on the outline of the first shape shown, away from the others where it can be.
void spawnMote(Outro& outro) {
    std::deque<PointSet>& sets = outro.shapes.pointSets;
    if (outro.subtitleParticleLayer == nullptr || sets.empty() || !sets.back().ready.load()) {
        return;
    }
    const std::vector<vn::Vector2<float>>& points = sets.back().points;
    if (points.empty()) {
        return;
    }
    const GameData& data = *outro.gameData;
    SubtitleParticle& record = takeRecord(outro);
    vn::Sprite* sprite = record.sprite;
    const std::optional<std::size_t> at = walkSpawnCursor(
        outro.spawnCursor, points.size(), [&outro, &points, sprite](std::size_t i, float radius) {
            return outro.isSpawnPointClear(sprite, points[i], radius);
        });
    record.start = points[at.value_or(0)];

    std::mt19937& generator = vn::getGenerator();
    const float drift = spawnDrift(uniformUnit(generator), data.scale);
    record.target = spawnTarget(record.start, data.resolution * 0.5f, drift);
    const float r2 = uniformUnit(generator);
    const float r3 = uniformUnit(generator);
    const float r4 = uniformUnit(generator);
    const SpawnLook look = spawnLook(r2, r3, r4, data.interfaceScale);
    const vn::ease::Function ease = driftEase(generator());
    const vn::Color tint =
        vn::Color::merge(white, data.color, uniformUnit(generator) * 0.55f + 0.45f);

    sprite->setColor(white);
    sprite->setOpacity(0.0f);
    sprite->setPosition(record.start);
    sprite->setScale(look.size * 0.625f);
    sprite->stopAllTweens();

    Outro* self = &outro;
    const auto writeOpacity = [self, sprite](float value) {
        if (SubtitleParticle* found = recordOf(self->subtitleParticles, sprite)) {
            found->opacity = value;
        }
    };
    sprite->play(
        new vn::Group(
            true,
            new vn::Group(
                false, vn::tweens::tween(writeOpacity, 0.0f, 1.0f, look.fade, vn::ease::sine),
                vn::tweens::tween(writeOpacity, 1.0f, 0.0f, look.fade, vn::ease::sine, 0,
                                  look.hold),
                vn::tweens::Move::to(sprite, record.target, look.hold + look.fade + 0.125f, ease),
                vn::tweens::Tint::to(sprite, tint, look.fade, vn::ease::sine),
                vn::tweens::Scale::to(sprite, {look.size, look.size}, look.fade, vn::ease::sine)),
            vn::tweens::call(
                [self, sprite](void*) {
                    // The sprite stays for the next mote.
                    if (SubtitleParticle* found = recordOf(self->subtitleParticles, sprite)) {
                        found->active = false;
                        found->opacity = 0.0f;
                    }
                },
                nullptr)),
        moteTag);
}

// Schedules one spawn after a delay drawn from the emitter's current range.
void scheduleSpawn(Outro& outro) {
    const float r = uniformUnit(vn::getGenerator());
    const float delay = spawnDelay({outro.spawnDelayMin, outro.spawnDelayMax}, r);
    Outro* self = &outro;
    // Outro::play(bool) is the ending's finale; the node's play runs a tween.
    outro.vn::Node::play(later(delay, [self]() { spawnMote(*self); }), emitterTag);
}

} // namespace

void Outro::initializeSubtitles() {
    GameData& data = *gameData;
    const float s = data.scale;
    const vn::Vector2<float> size = data.resolution;
    auto* scene = static_cast<vn::Node*>(game);

    subtitleLabel = game->create<vn::Label>(std::string(), data.fontName,
                                            static_cast<unsigned>(28.0f * s), scene, 10001);
    subtitleLabel->set3D(false);
    subtitleLabel->setAnchor({0.5f, 0.5f}, true);
    subtitleLabel->setPosition({size.x / 2.0f, std::floor(0.85f * size.y)});
    subtitleLabel->setProjection(vn::Projection::Orthographic);
    // Transparent until its first line comes up: the motes' dimming reads its opacity.
    subtitleLabel->setOpacity(0.0f);

    subtitleBand = game->create<vn::Node>(scene, 10002);
    subtitleBand->setPosition(vn::Axis::X, size.x / 2.0f);
    for (vn::Quad*& quad : subtitleBandQuads) {
        quad = game->create<vn::Quad>(subtitleBand, 0);
        quad->set3D(false);
        quad->setProjection(vn::Projection::Orthographic);
        quad->setVisible(false);
        quad->setColor(vn::Color(0, 255));
    }
}

void Outro::showSubtitles(const std::string& text, float duration, float start) {
    if (subtitleLabel == nullptr) {
        return;
    }
    subtitleLabel->play(later(start, [this, text, duration]() { runLine(*this, text, duration); }),
                        lineTag);
}

void Outro::showSubtitleParticles(float /*unused*/) {
    subtitleParticleLayer = game->create<vn::Node>(static_cast<vn::Node*>(game), 10002);
    spawnCursor = 0;
    vn::Node::play(
        new vn::Group(
            false,
            vn::tweens::tween(
                [this](float v) {
                    const SpawnDelays delays = spawnDelays(v);
                    spawnDelayMin = delays.min;
                    spawnDelayMax = delays.max;
                },
                0.0f, 1.0f, spawnRamp, vn::ease::linear),
            // A call belongs in a sequence: the inner group holds it, the outer repeats it.
            new vn::Group(
                false,
                new vn::Group(true,
                              vn::tweens::call([this](void*) { scheduleSpawn(*this); }, nullptr),
                              spawnerPeriod),
                -1),
            spawnerStart),
        emitterTag);
}

void Outro::hideSubtitleParticles() {
    // Spawns already scheduled go with the emitter.
    stopAllTweens(emitterTag);
    if (vn::Node* layer = subtitleParticleLayer) {
        layer->stopAllTweens();
        layer->play(vn::tweens::Fade::to(layer, 0.0f, 1.25f, vn::ease::sine), 0);
    }
}

bool Outro::isSpawnPointClear(vn::Sprite* sprite, vn::Vector2<float> point, float radius) const {
    const float distance = radius * gameData->scale;
    for (const SubtitleParticle& record : subtitleParticles) {
        if (!record.active || record.sprite == sprite || record.sprite == nullptr) {
            continue;
        }
        if (!isClearOf(point, distance,
                       {record.start, record.target, record.sprite->getPosition()})) {
            return false;
        }
    }
    return true;
}

void Outro::dimSubtitleParticles() {
    if (subtitleLabel == nullptr || subtitleParticles.empty()) {
        return;
    }
    const float h = static_cast<float>(subtitleLabel->getCharacterSize()) * 0.5f;
    const vn::Rect<float> box = subtitleLabel->getBoundingBox(true);
    const float lineOpacity = subtitleLabel->getOpacity();
    for (const SubtitleParticle& record : subtitleParticles) {
        if (record.sprite != nullptr) {
            record.sprite->setOpacity(
                dimmedOpacity(box, h, lineOpacity, record.sprite->getPosition(), record.opacity));
        }
    }
}
