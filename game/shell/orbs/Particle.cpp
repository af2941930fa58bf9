#include "game/shell/orbs/Particle.h"

#include "game/shell/GameData.h"
#include "game/shell/orbs/OrbHost.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace {

constexpr float turnAngle = 0.0872664601f; // 5 degrees
constexpr float burstDeceleration = 81.0f; // x scale, px/s^2
constexpr float shakeRest = 0.0125f;       // below this amplitude the orb drifts on
constexpr int checkInterval = 10;          // overlap tests on every eleventh update
constexpr float glowShare = 0.0875f;       // a menu orb's glow, of the orb's opacity
constexpr float crossFadeRate = 0.2825f;   // glow opacity per second
constexpr float burstGlow = 0.1875f;       // the most glow during a burst
constexpr float driftGlow = 0.2825f;       // the most glow while drifting

const std::string particleFrame = "#Particle.png";
const std::string menuParticleFrame = "#MenuParticle.png";
const std::string lightFrame = "#ParticleLight.png";

OrbHost* hostOf(const vn::Node* node) {
    return node == nullptr ? nullptr : dynamic_cast<OrbHost*>(node->getScene());
}

bool isKind(const OrbHost* host, OrbHost::Kind kind) {
    return host != nullptr && host->getOrbSceneKind() == kind;
}

// The node an orb hangs from: the game scene's overlay layer for an overlay orb.
vn::Node* hangingParent(vn::Node* parent, bool overlay) {
    OrbHost* host = hostOf(parent);
    if (overlay && isKind(host, OrbHost::Kind::Puzzle) && host->getOrbOverlay() != nullptr) {
        return host->getOrbOverlay();
    }
    return parent;
}

const std::string& frameFor(const vn::Node* parent) {
    return isKind(hostOf(parent), OrbHost::Kind::Menu) ? menuParticleFrame : particleFrame;
}

int nextCheckCounter() {
    orbs::counter = (orbs::counter + 1) % 10;
    return orbs::counter;
}

float randomTurn() {
    return vn::getGenerator()() % 3 != 0 ? -turnAngle : turnAngle;
}

} // namespace

float orbs::unit() {
    // The largest float below 1, so that a value a hair under 2^32 does not round to 1.
    constexpr float belowOne = 0x1.fffffep-1f;
    const double u = static_cast<double>(vn::getGenerator()()) * 0x1p-32;
    return std::min(static_cast<float>(u), belowOne);
}

Particle::Particle(bool burst, float heading, bool lights, vn::Node* parent, int z, int layer,
                   float speedScale, bool overlay)
    : vn::Sprite(frameFor(parent), hangingParent(parent, overlay), overlay ? z + 1 : z),
      heading(heading), turnStep(randomTurn()), burst(burst), layer(layer),
      checkCounter(nextCheckCounter()), gameData(static_cast<GameData*>(getCore()->getUserData())),
      direction(std::cos(heading), std::sin(heading)), sequence(orbs::nextSequence++) {
    const float s1 = gameData->interfaceScale;
    const float s2 = gameData->scale;
    OrbHost* scenery = host();
    const bool puzzle = isKind(scenery, OrbHost::Kind::Puzzle);

    if (overlay) {
        setTransformationalParent(parent);
    }
    speed = (burst ? 216.0f + 144.0f * orbs::unit() : 4.5f + 4.5f * orbs::unit()) * speedScale * s2;

    if (lights) {
        vn::Scene* scene = getScene();
        maskLight = scene->create<vn::Sprite>(lightFrame, static_cast<vn::Node*>(scene), 0);
        maskLight->set3D(false);
        maskLight->setOpacity(overlay ? 0.0f : 1.0f);
        maskLight->setPremultiplyAdditive(true);
        maskLight->setScale(s1);
        if (vn::Node* lightsNode = scene->getChild("Lights")) {
            maskLight->setTransformationalParent(lightsNode);
        }
        maskLight->boundingBoxEnabled = false;
        if (overlay) {
            maskLight->play(
                new vn::Group(true, vn::tweens::Fade::to(maskLight, 1.0f, 0.225f, vn::ease::linear),
                              vn::tweens::call([this](void*) { crossFade = true; }, this)),
                0);
        }

        vn::Node* glowParent = parent;
        int glowZ = z;
        if (overlay && puzzle && scenery->getOrbOverlay() != nullptr) {
            glowParent = scenery->getOrbOverlay();
            glowZ = 0;
        } else if (isKind(scenery, OrbHost::Kind::Menu) && scenery->getGlowNode() != nullptr) {
            glowParent = scenery->getGlowNode();
            glowZ = 1;
        }
        glow = scene->create<vn::Sprite>(lightFrame, glowParent, glowZ);
        glow->set3D(false);
        glow->setOpacity(0.0f);
        glow->setPremultiplyAdditive(true);
        glow->setRenderTarget(gameData->renderTarget3.get());
        glow->setScale(overlay ? s1 : s1 * (1.0f + orbs::unit()));
        glow->boundingBoxEnabled = false;
        if (!overlay) {
            glow->setTransformationalParent(scene);
        }
    }

    set3D(false);
    setRenderTarget(gameData->renderTarget3.get());
}

OrbHost* Particle::host() const {
    return hostOf(this);
}

void Particle::setPosition(vn::Vector2<float> position) {
    vn::Node::setPosition(position);
    if (maskLight == nullptr) {
        return;
    }
    glow->setPosition(position);
    const vn::Vector2<float> centre = gameData->resolution * 0.5f;
    vn::Vector2<float> place = position - centre;
    if (!screenSpace && getTransformationalParent() != nullptr) {
        place = place + getTransformationalParent()->getPosition();
    }
    // The light mask is drawn at half size.
    maskLight->setPosition(place * 0.5f);
}

void Particle::setPosition(vn::Axis axis, float value) {
    vn::Vector2<float> position = getPosition();
    if (axis == vn::Axis::X) {
        position.x = value;
    } else if (axis == vn::Axis::Y) {
        position.y = value;
    }
    setPosition(position);
}

bool Particle::update(float delta, float speedFactor, bool check) {
    if (!isRendered()) {
        return false;
    }
    const float s2 = gameData->scale;

    if (burst) {
        speed -= burstDeceleration * s2 * delta;
        if (speed <= 0.0f) {
            burst = false;
            heading = 2.0f * vn::pi * orbs::unit();
            speed = (4.5f + 4.5f * orbs::unit()) * s2;
            direction = {std::cos(heading), std::sin(heading)};
            OrbHost* scenery = host();
            if (check && scenery != nullptr && scenery->checkParticle(this, false)) {
                return true;
            }
            if (layer != -1) {
                gameData->savedParticles.push_back({getScale().x, layer, getPosition()});
            }
        }
    } else {
        turnTimer -= delta;
        if (turnTimer < 0.0f) {
            heading += turnStep;
            direction = {std::cos(heading), std::sin(heading)};
            turnTimer = 0.03f + 0.22f * orbs::unit();
        } else {
            turnTimer -= delta;
        }
    }

    if (shakeAmplitude > shakeRest) {
        setPosition(shakeCentre + shakeDirection * (shakeAmplitude * shakeSign));
    } else {
        if (shaken) {
            shakeCentre = getPosition();
        }
        move(direction * (speed * delta * speedFactor));
    }

    const bool puzzle = isKind(host(), OrbHost::Kind::Puzzle);
    if (glow != nullptr) {
        if (!puzzle) {
            glow->setOpacity(getOpacity() * glowShare);
        }
        if (glow->getOpacity() > 0.0f && getTransformationalParent() != nullptr) {
            // The glow lives in the overlay layer or the scene, the orb in its layer.
            glow->move(getTransformationalParent()->getPosition());
        }
    }

    if (maskLight == nullptr || !check) {
        return false;
    }
    if (++checkCounter > checkInterval && !screenSpace) {
        checkCounter = 0;
        if (puzzle) {
            testBlocksUnder();
        }
    }
    if (puzzle && crossFade) {
        crossFadeLights(delta);
    }
    return false;
}

void Particle::testBlocksUnder() {
    overBlock = false;
    OrbHost* scenery = host();
    if (scenery != nullptr) {
        overBlock = scenery->isOverBlock(getBoundingBox(true));
    }
}

void Particle::crossFadeLights(float delta) {
    const float most = burst ? burstGlow : driftGlow;
    const float now = glow->getOpacity();
    float next = now;
    if (overBlock && now < most) {
        next = now + crossFadeRate * delta;
    } else if (!overBlock && now > 0.0f) {
        next = now - crossFadeRate * delta;
    } else {
        return;
    }
    maskLight->setOpacity(1.0f - next / most);
    glow->setOpacity(next);
}

void Particle::shake() {
    const vn::Vector2<float> resolution = gameData->resolution;
    const vn::Vector2<float> position = getPosition();
    const vn::Vector2<float> d = position - resolution * 0.5f;
    const float away = std::atan2(d.y, d.x);
    const float angle = away + (2.0f * vn::pi * orbs::unit() - vn::pi) / 12.0f;
    const float most = 7.5f * gameData->scale;
    shaken = true;
    const float side = angle > vn::pi ? -1.0f : 1.0f;
    shakeSign = side;
    shakeCentre = position;
    const float distance = std::sqrt(d.x * d.x + d.y * d.y);
    const float amplitude =
        (std::clamp(1.0f - distance / (resolution.x * 0.5f), 0.0f, 1.0f) * 0.4f + 0.6f) * most;
    shakeDirection = {std::cos(angle), std::sin(angle)};
    const float period = 0.15f + 0.0749999881f * orbs::unit();

    const auto setSign = [this](float value) { shakeSign = value; };
    swing =
        new vn::Group(true, vn::tweens::tween(setSign, side, -side, period, vn::ease::quadratic),
                      vn::tweens::tween(setSign, -side, side, period, vn::ease::quadratic), -1);
    play(swing, 0);

    const auto setAmplitude = [this, most](float value) {
        shakeAmplitude = value;
        if (swing != nullptr) {
            swing->speed = value / most;
        }
    };
    const float fadeLength = (6.0f + 6.0f * orbs::unit()) * period;
    const float hold = (2.0f + 2.0f * orbs::unit()) * period;
    play(new vn::Group(
             true,
             vn::tweens::tween(setAmplitude, 0.0f, amplitude, period * 0.5f, vn::ease::sineOut),
             vn::tweens::tween(setAmplitude, amplitude, 0.0f, fadeLength, vn::ease::sineOut, 0,
                               hold),
             vn::tweens::call(
                 [this](void*) {
                     shakeAmplitude = 0.0f;
                     if (swing != nullptr) {
                         swing->stop();
                         swing = nullptr;
                     }
                 },
                 this)),
         0);
    shakeAmplitude = 0.0f;
}
