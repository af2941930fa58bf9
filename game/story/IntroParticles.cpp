// The intro's particles on the scene: the menu picture they gather into, the emitter, the
// attractor's phases and the per-step motion. The arithmetic is IntroMotion's.
//
//   phase -1  released picture particles fly to their points
//   phase 0   a capture circle grows from the centre to the screen's width over 5 s;
//             what it takes circles the centre and spirals in, dies there and is emitted
//             again (750 a second from 2.625 s)
//   phase 1   9 s later: the swirl comes to rest, a ring bursts from the centre and
//             expands, the emitter stops; the desaturated circle follows the ring
//   phase 2   the screen is black: only the skip prompt is fed

#include "game/shell/GameData.h"
#include "game/shell/background/Clouds.h"
#include "game/shell/shared/Later.h"
#include "game/story/Intro.h"
#include "game/story/Skip.h"

#include <cmath>
#include <glm/glm.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <numbers>
#include <utility>

namespace scenes {

namespace {

// Moves the intro's particles through the attractor phases. preparePicture puts the picture's
// share of the particles on swarm and lines them up beyond the screen. The remaining particles
// wait on freeParticles for the emitter. Each index moves between freeParticles, approaching and
// orbiting through moveParticleIndex: emitParticle takes the free front, phase-0 capture moves
// approaching to orbiting, and death moves orbiting back to free. setAttractorPhase lays out each
// phase's tweens and update steps the motion every frame according to attractorPhase. Swarm
// children hold centre-relative positions and scene children hold screen positions; centred brings
// both into the centre's frame.
constexpr float pi = std::numbers::pi_v<float>;
constexpr int emitterTag = 50;

float length(vn::Vector2<float> v) {
    return std::sqrt(v.x * v.x + v.y * v.y);
}

} // namespace

// A particle counts as on the swarm only while swarm exists and is its transformational parent;
// settle and emitParticle move particles off it.
bool Intro::onSwarm(const IntroParticle& particle) const {
    return swarm != nullptr && particle.sprite->getTransformationalParent() == swarm;
}

// Swarm children already hold centre-relative positions, so only scene children have half the
// resolution taken off: at 1920x1080 a scene position (960, 540) gives (0, 0).
vn::Vector2<float> Intro::centred(const IntroParticle& particle) const {
    const vn::Vector2<float> position = particle.sprite->getPosition();
    return onSwarm(particle) ? position : position - gameData->resolution * 0.5f;
}

// Builds and shuffles the menu picture's points, then readies every particle for phase -1.
void Intro::preparePicture() {
    const GameData& data = *gameData;
    const vn::Vector2<float> size = data.resolution;
    const vn::Vector2<float> c = size * 0.5f;
    const float s = data.interfaceScale;
    const float t = data.scale;
    std::mt19937& generator = vn::getGenerator();

    appendPicturePoints(menuPoints, size, generator);
    shufflePicturePoints(menuPoints, generator);
    const std::size_t picture = menuPoints.size();
    // Just outside the screen, seen from the centre.
    const float reach = 0.5f * std::sqrt(size.x * size.x + (size.x / 1.6f) * (size.x / 1.6f));

    // reach is half the diagonal of a box w wide and w / 1.6 high: at w = 1600, 0.5 * sqrt(1600² +
    // 1000²) ≈ 943. It is added to each target's distance, so every picture particle starts that
    // far beyond its point.
    for (std::size_t i = 0; i < particleCount; ++i) {
        IntroParticle& particle = particles[i];
        vn::Sprite* sprite = particle.sprite;
        // Particles with an index below picture hang on swarm, so their targets and positions are
        // centre-relative.
        sprite->setTransformationalParent(i < picture ? swarm : static_cast<vn::Node*>(this));
        sprite->set3D(false);
        sprite->setVisible(false);
        sprite->setZOrder(1001, false);
        sprite->stopAllTweens(); // the first half's flight ends here
        if (i >= picture) {
            freeParticles.push_back(static_cast<ParticleIndex>(i));
            continue;
        }
        sprite->setScale(s * (0.8f + 0.5f * uniformUnit(generator)));
        sprite->setVisible(true);
        // weight, from 0.4 to 1, is how far colorParticles tints this particle towards the game
        // colour; speed runs from 750 to 1500 times GameData::scale.
        particle.weight = 0.4f + 0.6f * uniformUnit(generator);
        particle.speed = (750.0f + 750.0f * uniformUnit(generator)) * t;
        particle.baseScale = sprite->getScale(vn::Axis::X);
        particle.target = menuPoints[i] - c;
        // The start lies along the target's direction turned by up to pi/15 either way, so each
        // particle comes in slightly from the side.
        const float turn = (2.0f * uniformUnit(generator) - 1.0f) * pi / 15.0f;
        const float angle = std::atan2(particle.target.y, particle.target.x) + turn;
        const float distance = length(particle.target) + reach;
        sprite->setPosition({std::cos(angle) * distance, std::sin(angle) * distance});
        // Picture particles wait on approaching; only those release marks as attracted move in
        // update's gather step.
        approaching.push_back(static_cast<ParticleIndex>(i));
    }
    reorderAll();
    // When there are more points than particles, the loop leaves the extra points without a
    // particle.
    if (particleCount > 0 && picture > particleCount) {
        vn::log<vn::LogLevel::Warning>("Intro",
                                       "The menu picture needs {} particles; the logo gives {}.",
                                       picture, particleCount);
    }
}

// Marks particles first to first + count - 1 as attracted, clipped at particleCount. Repeated
// calls with a growing count re-mark the same ones, so the release tweens can call it on every
// step.
void Intro::release(std::size_t first, std::size_t count) {
    const std::size_t end = std::min<std::size_t>(first + count, particleCount);
    for (std::size_t i = first; i < end; ++i) {
        particles[i].attracted = true;
    }
}

// tint is also read by emitParticle and the glow. Each colour merges white towards the game colour
// by weight * amount: weight 0.5 at amount 0.5 gives 0.25.
void Intro::colorParticles(float amount) {
    tint = amount;
    const vn::Color color = gameData->color;
    for (IntroParticle& particle : particles) {
        particle.sprite->setColor(
            vn::Color::merge(white, color, vn::lerp(0.0f, particle.weight, amount)));
    }
}

// Returns nullptr when no particle is free, so callers can get fewer particles than they asked
// for.
IntroParticle* Intro::emitParticle(float angle, float radius, float angularSpeed, float opacity,
                                   float scale) {
    if (freeParticles.empty()) {
        return nullptr;
    }
    const GameData& data = *gameData;
    IntroParticle& particle = particles[freeParticles.front()];
    particle.angle = angle;
    particle.radius = radius;
    particle.angularSpeed = angularSpeed;
    particle.attracted = true;
    particle.hasTargetSpeed = false;
    // New particles take the current tint into their weight, so one emitted at tint 0 stays white.
    particle.weight = (0.4f + 0.6f * uniformUnit(vn::getGenerator())) * tint;

    vn::Sprite* sprite = particle.sprite;
    const vn::Vector2<float> position =
        data.resolution * 0.5f + vn::Vector2<float>{std::cos(angle), std::sin(angle)} * radius;
    sprite->setPosition(position);
    sprite->setColor(vn::Color::merge(white, data.color, particle.weight));
    sprite->setScale(scale);
    sprite->setTransformationalParent(this);
    sprite->set3D(false);
    sprite->setVisible(true);
    sprite->boundingBoxEnabled = false;
    // emitOpacity decides from the requested opacity and from whether the point lies within 16 *
    // scale of the screen; an unset flag keeps the particle's previous opacity or fading.
    const EmitOpacity start =
        emitOpacity(opacity, insideMargin(position, data.resolution, 16.0f * data.scale));
    if (start.setOpacity) {
        sprite->setOpacity(start.opacity);
    }
    if (start.setFading) {
        particle.fading = start.fading;
    }
    // From phase 1 on, new particles skip capture and go straight to orbiting.
    moveParticleIndex(freeParticles, 0, attractorPhase >= 1 ? orbiting : approaching);
    return &particle;
}

void Intro::setAttractorPhase(int phase) {
    attractorPhase = phase;
    const GameData& data = *gameData;
    const vn::Vector2<float> size = data.resolution;
    const float s = data.interfaceScale;
    const float t = data.scale;

    if (phase == 0) {
        // Over 5 s orbitSpeed rises to pi / 2, captureRadius to the screen width and inwardSpeed
        // to 275 * scale; update reads all three every frame.
        play(vn::tweens::tween(
                 [this, w = size.x, t](float v) {
                     orbitSpeed = pi / 2.0f * v;
                     captureRadius = w * v;
                     inwardSpeed = 275.0f * t * v;
                 },
                 0.0f, 1.0f, 5.0f, vn::ease::sine),
             0);
        play(later(2.625f, [this]() { emitting = true; }), emitterTag);
        play(later(attractorPhaseLength, [this]() { setAttractorPhase(1); }), 0);
        std::mt19937& generator = vn::getGenerator();
        // Band particles are emitted with no angular speed and an opacity of -1 for emitOpacity to
        // interpret.
        for (int i = 0; i < bandSpawnCount; ++i) {
            const float r = uniformUnit(generator);
            const float r2 = uniformUnit(generator);
            const vn::Vector2<float> p = bandSpawnPoint(i, size, r, r2);
            const float scale = (0.625f + 0.75f * uniformUnit(generator)) * s;
            static_cast<void>(emitParticle(std::atan2(p.y, p.x), length(p), 0.0f, -1.0f, scale));
        }
        for (IntroParticle& particle : particles) {
            particle.attracted = true;
        }
    } else if (phase == 1) {
        // The phase-0 speeds are copied so the slowdown scales them from their reached values to 0
        // over 2.75 s.
        const float orbit = orbitSpeed;
        const float inward = inwardSpeed;
        // burstRing runs between the slowdown and the reversal. In the reversal inwardSpeed goes
        // from 0 to -287.5 * scale over 4 s, so update moves the particles outwards.
        play(new vn::Group(true,
                           vn::tweens::tween(
                               [this, orbit, inward](float v) {
                                   orbitSpeed = orbit * v;
                                   inwardSpeed = inward * v;
                               },
                               1.0f, 0.0f, 2.75f, vn::ease::quadraticOut),
                           vn::tweens::call([this](void*) { burstRing(); }, nullptr),
                           vn::tweens::tween([this](float v) { inwardSpeed = v; }, 0.0f,
                                             -287.5f * t, 4.0f, vn::ease::exponentialOut)),
             0);
        // For 1.125 s into phase 1 the emitter keeps feeding particles, which go straight to
        // orbiting.
        play(later(1.125f, [this]() { emitting = false; }), 0);
        if (Clouds* clouds = background.clouds) {
            clouds->play(vn::tweens::Fade::to(clouds, 0.2f, 3.0f, vn::ease::sineOut, 0, 2.5f), 0);
        }
    }
}

void Intro::burstRing() {
    const GameData& data = *gameData;
    const float s = data.interfaceScale;
    std::mt19937& generator = vn::getGenerator();

    // The second particle of the ring about to be made.
    trackedParticle = static_cast<int>(orbiting.size()) + 1;
    for (IntroParticle& particle : particles) {
        // Every particle, free ones included, gets an angular speed from 1 to 1.3.
        particle.angularSpeed = 1.0f + 0.3f * uniformUnit(generator);
    }
    for (int i = 0; i < ringBurstCount; ++i) {
        // Ring particles start at radius interfaceScale with scale 0. update then grows them by 2
        // * interfaceScale a second up to 1.25 * interfaceScale, which takes 0.625 s.
        IntroParticle* particle = emitParticle(ringBurstAngle(i), s, 1.0f, 1.0f, 0.0f);
        if (particle == nullptr) {
            break; // no particle is free: the rest of the ring is left out
        }
        particle->baseScale = 1.25f * s;
    }
    // What is off the screen now stays there, hidden.
    const float margin = 35.0f * data.scale;
    const vn::Vector2<float> c = data.resolution * 0.5f;
    for (IntroParticle& particle : particles) {
        // centred plus the centre gives a screen position for swarm and scene children alike.
        // update's phase-1 orbit step skips the particles unattracted here.
        if (!insideMargin(centred(particle) + c, data.resolution, margin)) {
            particle.sprite->setVisible(false);
            particle.attracted = false;
        }
    }
    // playGrading hid these; the shadow returns at the 0.25 opacity it set there.
    if (background.shadow != nullptr) {
        background.shadow->setVisible(true);
    }
    if (background.clouds != nullptr) {
        background.clouds->setVisible(true);
    }
    if (background.picture != nullptr) {
        background.picture->setVisible(true);
    }
    // glow is cleared before the sprite removes itself, so update's tint step no longer touches
    // it.
    if (vn::Sprite* fading = glow) {
        fading->play(new vn::Group(true,
                                   vn::tweens::Fade::to(fading, 0.0f, 0.25f, vn::ease::linear),
                                   vn::tweens::call([this](void*) { glow = nullptr; }, nullptr),
                                   vn::tweens::removeSelf(fading)),
                     0);
    }
}

// Shifts the projection so the turning logo's projected centre stays on the screen centre; returns
// early without a renderer.
void Intro::centreLogo() {
    const GameData& data = *gameData;
    vn::Renderer* renderer = getCore()->getRenderer();
    if (renderer == nullptr) {
        return;
    }
    const float w = data.resolution.x;
    const float h = data.resolution.y;
    const glm::mat4& projection = renderer->getProjection(vn::Projection::Perspective, nullptr);
    const glm::vec4 viewport(0.0f, 0.0f, w, h);
    const std::array<vn::Vertex, 4>& vertices = std::as_const(*logo).getVertices();
    float sum = 0.0f;
    for (std::size_t i : {std::size_t{1}, std::size_t{3}}) {
        const vn::Vector3<float>& p = vertices[i].position;
        // sum / 2 is the mean projected x of vertices 1 and 3. The offset is half its gap to the
        // centre over the width: at w = 1000 and a mean of 600 it is (500 - 600) * 0.5 / 1000 =
        // -0.05.
        sum += glm::project(glm::vec3(p.x, p.y, p.z), glm::mat4(1.0f), projection, viewport).x;
    }
    // The turning logo stays centred across the screen.
    renderer->setProjectionOffset({(w / 2.0f - sum / 2.0f) * 0.5f / w, 0.0f});
}

bool Intro::update(float delta) {
    GameData& data = *gameData;
    if (skip != nullptr) {
        // The skip prompt is fed before the phase check, so it keeps working in phase 2.
        skip->setSkipping(data.inputHeld);
    }
    if (attractorPhase > 1) {
        return true;
    }
    if (logo != nullptr) {
        centreLogo();
    }
    const vn::Vector2<float> size = data.resolution;
    const vn::Vector2<float> c = size * 0.5f;
    const float s = data.interfaceScale;
    const float t = data.scale;
    std::mt19937& generator = vn::getGenerator();

    // Phase -1: only released particles move, by the velocity and scale gatherParticle returns.
    if (attractorPhase < 0) {
        for (IntroParticle& particle : particles) {
            if (!particle.attracted) {
                continue;
            }
            vn::Sprite* sprite = particle.sprite;
            const vn::Vector2<float> position = sprite->getPosition();
            const GatherStep step = gatherParticle(particle, position, t);
            particle.velocity = step.velocity;
            sprite->setPosition(position + step.velocity * delta);
            sprite->setScale(step.scale);
        }
        return true;
    }

    if (emitting) {
        const float half = 0.5f * std::sqrt(size.x * size.x + size.y * size.y);
        // Each whole quantum that takeEmitQuanta draws from emitTimer emits particlesPerQuantum
        // particles at 0.5 to 1.625 of the half diagonal.
        for (int quanta = takeEmitQuanta(emitTimer, delta); quanta > 0; --quanta) {
            for (int i = 0; i < particlesPerQuantum; ++i) {
                const float scale = (0.625f + 0.75f * uniformUnit(generator)) * s;
                const float radius = (0.5f + 1.125f * uniformUnit(generator)) * half;
                const float angle = 2.0f * pi * uniformUnit(generator);
                // The angular speed is captureRadius as a fraction of the width: at captureRadius
                // = w / 2 it is 0.5.
                static_cast<void>(
                    emitParticle(angle, radius, captureRadius / size.x, -1.0f, scale));
            }
        }
    }

    if (attractorPhase == 0) {
        for (std::size_t k = 0; k < approaching.size();) {
            IntroParticle& particle = particles[approaching[k]];
            if (captureParticle(particle, centred(particle), captureRadius, generator)) {
                moveParticleIndex(approaching, k, orbiting); // k now holds the next one
            } else {
                ++k;
            }
        }
    }

    const float turn = orbitSpeed * delta;
    const float inward = inwardSpeed * delta;
    const float margin = 35.0f * t;
    for (std::size_t k = 0; k < orbiting.size();) {
        IntroParticle& particle = particles[orbiting[k]];
        // In phase 1 the particles burstRing hid stay where they are.
        if (attractorPhase == 1 && !particle.attracted) {
            ++k;
            continue;
        }
        vn::Sprite* sprite = particle.sprite;
        const OrbitStep step = orbitParticle(particle, turn, inward, delta);
        const bool swarmed = onSwarm(particle);
        sprite->setPosition(swarmed ? step.position : step.position + c);
        if (step.died) {
            // Back to the free list, for the emitter.
            particle.fading = false;
            // Weight, colour, opacity and visibility are reset so emitParticle starts from a plain
            // particle; k is not advanced because its index leaves orbiting.
            particle.weight = 0.0f;
            sprite->setColor(white);
            sprite->setOpacity(0.0f);
            sprite->setVisible(false);
            moveParticleIndex(orbiting, k, freeParticles);
            continue;
        }
        float opacity = sprite->getOpacity();
        if (particle.fading) {
            opacity = fadeInParticle(particle, opacity, delta);
            sprite->setOpacity(opacity);
        }
        // A particle with opacity is shown only within 35 * scale of the screen; a transparent one
        // keeps its visibility.
        if (opacity > 0.0f) {
            sprite->setVisible(insideMargin(step.position + c, size, margin));
        }
        if (attractorPhase == 1) {
            const float scale = sprite->getScale(vn::Axis::X);
            if (scale < particle.baseScale) {
                sprite->setScale(std::min(scale + 2.0f * s * delta, particle.baseScale));
            }
        }
        ++k;
    }

    if (attractorPhase == 1 && trackedParticle >= 0 &&
        static_cast<std::size_t>(trackedParticle) < orbiting.size() && center != nullptr) {
        const vn::Vector2<float> p =
            particles[orbiting[static_cast<std::size_t>(trackedParticle)]].sprite->getPosition();
        const float scale = center->getScale(vn::Axis::X);
        if (scale != 0.0f) {
            // The ring particle's x distance from w / 4 at half resolution, divided by the
            // centre's zoom: at w = 1920, x = 1440 and scale 1.2875, |720 - 480| / 1.2875 ≈ 186. A
            // scale of 0 leaves the last value.
            saturation.z = std::abs(p.x * 0.5f - size.x / 4.0f) / scale;
        }
        if (data.circleSaturation != nullptr) {
            data.circleSaturation->setUniform("properties", saturation);
        }
    }
    if (glow != nullptr) {
        glow->setColor(vn::Color::merge(white, data.color, tint));
    }
    return true;
}

} // namespace scenes
