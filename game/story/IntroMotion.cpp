/*
 * Implements the particle arithmetic that IntroMotion.h declares: index-list moves, uniform draws,
 * the emitter clock, capture into orbit, orbit steps, fade-in, opening opacity, the gathering
 * flight, and the menu picture's extra points and spawn places. The functions share no state.
 * Randomness comes only through the caller's std::mt19937, so the number and order of draws each
 * function makes decides every later result from a seeded generator.
 */
#include "game/story/IntroMotion.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

constexpr float pi = std::numbers::pi_v<float>;

float length(vn::Vector2<float> v) {
    return std::sqrt(v.x * v.x + v.y * v.y);
}

} // namespace

unsigned introParticleCount(std::size_t points) {
    // Clamped so that a 16-bit ParticleIndex can address every particle; for example, 70000 points
    // give 65535 particles.
    return static_cast<unsigned>(std::min(points, maxIntroParticles));
}

void moveParticleIndex(std::vector<ParticleIndex>& from, std::size_t at,
                       std::vector<ParticleIndex>& to) {
    // The caller must pass a non-empty `from` and an `at` inside it. When `at` is the last entry,
    // the assignment is a self-assignment and pop_back simply drops it.
    to.push_back(from[at]);
    from[at] = from.back();
    from.pop_back();
}

float uniformUnit(std::mt19937& generator) {
    return static_cast<float>(static_cast<double>(generator()) / 4294967296.0);
}

int takeEmitQuanta(float& timer, float delta) {
    timer += delta;
    int quanta = 0;
    // A long frame yields several quanta at once: with timer 0 and delta 0.1, two quanta are taken
    // and 0.02 stays for the next call.
    while (timer >= emitQuantum) {
        timer -= emitQuantum;
        ++quanta;
    }
    return quanta;
}

bool insideMargin(vn::Vector2<float> screen, vn::Vector2<float> size, float margin) {
    return screen.x > -margin && screen.x < size.x + margin && screen.y > -margin &&
           screen.y < size.y + margin;
}

bool captureParticle(IntroParticle& particle, vn::Vector2<float> p, float captureRadius,
                     std::mt19937& generator) {
    // Compares squared lengths so that no root is taken for particles that are not captured; a
    // captureRadius of 0 captures nothing.
    if (p.x * p.x + p.y * p.y >= captureRadius * captureRadius) {
        return false;
    }
    particle.angle = std::atan2(p.y, p.x);
    particle.radius = length(p);
    // Only this branch draws from the generator. For example, speed 0.5 gives least 0.625 and a
    // target between 0.625 and 1.
    if (particle.angularSpeed < 1.0f) {
        const float least = std::max(0.625f, particle.angularSpeed);
        particle.targetAngularSpeed = least + (1.0f - least) * uniformUnit(generator);
        particle.hasTargetSpeed = true;
        particle.accelerationTime = 1.325f + 0.5f * uniformUnit(generator);
        particle.speedingUp = particle.targetAngularSpeed > particle.angularSpeed;
    }
    return true;
}

OrbitStep orbitParticle(IntroParticle& particle, float turn, float inward, float delta) {
    particle.angle += particle.angularSpeed * turn;
    particle.radius -= particle.angularSpeed * inward;
    if (particle.hasTargetSpeed) {
        // The easing stops once the target is reached or passed. Each step covers gap × delta /
        // accelerationTime; a gap of 0.3 with delta 0.1 and a time of 1.5 adds 0.02.
        const bool notReached = particle.speedingUp
                                    ? particle.angularSpeed < particle.targetAngularSpeed
                                    : particle.angularSpeed > particle.targetAngularSpeed;
        if (notReached && particle.accelerationTime > 0.0f) {
            particle.angularSpeed += (particle.targetAngularSpeed - particle.angularSpeed) * delta /
                                     particle.accelerationTime;
        }
    }
    OrbitStep step;
    step.position = {std::cos(particle.angle) * particle.radius,
                     std::sin(particle.angle) * particle.radius};
    step.died = particle.radius < 0.0f;
    return step;
}

float fadeInParticle(IntroParticle& particle, float opacity, float delta) {
    if (!particle.fading) {
        return opacity;
    }
    // At 1.5 per second, a particle starting from 0 becomes opaque after about 0.67 s.
    opacity += 1.5f * delta;
    if (opacity >= 1.0f) {
        opacity = 1.0f;
        particle.fading = false;
    }
    return opacity;
}

EmitOpacity emitOpacity(float requested, bool inside) {
    EmitOpacity result;
    // The thresholds are tolerances around -1 (let the place decide) and 0 (use the value as
    // given).
    if (requested < -0.99f) {
        result.setOpacity = true;
        result.opacity = inside ? 0.0f : 1.0f;
        result.setFading = true;
        result.fading = inside;
    } else if (requested >= -0.01f) {
        result.setOpacity = true;
        result.opacity = requested;
    }
    return result;
}

GatherStep gatherParticle(const IntroParticle& particle, vn::Vector2<float> position, float t) {
    const vn::Vector2<float> d = particle.target - position;
    const float distance = length(d);
    const float slowing = 200.0f * t;
    const float growing = 325.0f * t;
    GatherStep step;
    // k x speed x d / L with k = min(1, L / slowing), written so that a particle on its
    // point (L = 0) simply stays.
    if (distance > 0.0f && slowing > 0.0f) {
        // At t = 1, slowing is 200. A particle 400 away gets 1/400 and moves at full speed along
        // d; one 100 away gets 1/200 and moves at half speed.
        const float perDistance = std::min(1.0f / distance, 1.0f / slowing);
        step.velocity = d * (particle.speed * perDistance);
    }
    const float farness =
        growing > 0.0f ? std::clamp((distance - growing) / growing, 0.0f, 1.0f) : 0.0f;
    step.scale = particle.baseScale * (1.0f + 0.2f * farness);
    return step;
}

void appendPicturePoints(std::vector<vn::Vector2<float>>& points, vn::Vector2<float> size,
                         std::mt19937& generator) {
    const float w = size.x;
    const float h = size.y;
    if (!(w > 0.0f && h > 0.0f)) {
        return;
    }
    for (int i = 0; i < pictureBandPoints; ++i) {
        // The band of height 0.625 w is centred vertically, so its top edge is at (h - 0.625 w) /
        // 2.
        const float y = (h - 0.625f * w) / 2.0f + uniformUnit(generator) * 0.625f * w;
        const float x = uniformUnit(generator) * w;
        points.emplace_back(x, y);
    }
    const float reach = 0.5f * std::sqrt(w * w + (w / 1.6f) * (w / 1.6f));
    // Rejection sampling: a ring point outside the screen is drawn again, so the loop may consume
    // any number of draws.
    for (int accepted = 0; accepted < pictureRingPoints;) {
        const float f = 0.4f + 0.6f * uniformUnit(generator);
        const float a = 2.0f * pi * uniformUnit(generator);
        const vn::Vector2<float> p{w / 2.0f + std::cos(a) * f * reach,
                                   h / 2.0f + std::sin(a) * f * reach};
        if (p.x > 0.0f && p.x < w && p.y > 0.0f && p.y < h) {
            points.push_back(p);
            ++accepted;
        }
    }
}

void shufflePicturePoints(std::vector<vn::Vector2<float>>& points, std::mt19937& generator) {
    const std::size_t ring = static_cast<std::size_t>(pictureRingPoints);
    if (points.size() > ring) {
        // The ring's points stay in place at the end of the vector.
        std::shuffle(points.begin(), points.end() - static_cast<std::ptrdiff_t>(ring), generator);
    }
}

vn::Vector2<float> bandSpawnPoint(int i, vn::Vector2<float> size, float r, float r2) {
    const float w = size.x;
    const float h = size.y;
    // The band thickness b is the same on all four sides.
    const float b = 0.675f * (w - h);
    if (i < 250) {
        return {-w / 2.0f + r * w, -h / 2.0f - b + r2 * b};
    }
    if (i < 500) {
        return {-w / 2.0f + r * w, h / 2.0f + r2 * b};
    }
    if (i < 625) {
        return {-w / 2.0f - b + r * b, -h / 2.0f + r2 * h};
    }
    return {w / 2.0f + r * b, -h / 2.0f + r2 * h};
}

float ringBurstAngle(int i) {
    // 0.3125 degrees in radians, so the 1152 particles of the ring make 360 degrees.
    return static_cast<float>(i) * (pi * 0.3125f / 180.0f);
}
