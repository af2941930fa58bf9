#include "game/puzzle/outro/LevelOutro.h"

#include "game/shell/GameData.h"
#include "game/shell/background/Clouds.h"
#include "game/shell/input/Vibration.h"
#include "game/shell/orbs/OrbSwarm.h"
#include "game/shell/orbs/Particle.h"
#include "game/shell/shared/Points.h"

#include <fmt/format.h>

#include <algorithm>
#include <limits>
#include <string>
#include <utility>

namespace {

constexpr int onceTag = 0;
constexpr int breathTag = 2;
constexpr float pictureScale = 1.2627809f; // x interface scale: the picture as it is made
constexpr float revealAt = 2.275f;
constexpr float gatherAt = 2.5f;
constexpr float readyAt = 6.0f;

GameData& gameDataOf(const OutroStage& stage) {
    return *static_cast<GameData*>(stage.scene->getCore()->getUserData());
}

vn::Group* callAfter(vn::Node* node, float delay, std::function<void()> function) {
    return new vn::Group(
        true, vn::tweens::call([function = std::move(function)](void*) { function(); }, node),
        delay);
}

vn::Vector2<float> square(float value) {
    return {value, value};
}

// Grows to peak and breathes between rest and peak for ever.
void breathe(vn::Sprite* sprite, vn::TweenBase* arrival, float rest, float peak) {
    sprite->play(
        new vn::Group(
            true, arrival,
            new vn::Group(true, vn::tweens::Scale::to(sprite, square(rest), 3.0f, vn::ease::sine),
                          vn::tweens::Scale::to(sprite, square(peak), 3.0f, vn::ease::sine), -1)),
        breathTag);
}

void fadeOut(vn::Sprite* sprite, float duration, vn::ease::Function ease, float delay) {
    sprite->play(vn::tweens::Fade::to(sprite, 0.0f, duration, ease, 0, delay), onceTag);
}

} // namespace

void revealLevelLights(const OutroStage& stage) {
    GameData& data = gameDataOf(stage);
    const vn::Vector2<float> resolution = data.resolution;
    vn::Sprite* picture = stage.pictureSprite;
    if (stage.lightComposite != nullptr) {
        stage.lightComposite->setVisible(true);
    }
    if (picture == nullptr) {
        return;
    }

    const float k = data.interfaceScale * pictureScale;
    picture->stopAllTweens();
    breathe(
        picture,
        new vn::Group(
            false, vn::tweens::Fade::to(picture, 1.0f, 2.5f, vn::ease::sine),
            vn::tweens::Scale::to(picture, square(k * 1.0225f), 1.6f, vn::ease::sineIn),
            vn::tweens::Scale::to(picture, square(k * 1.0425f), 0.9f, vn::ease::sineOut, 0, 1.6f)),
        k, k * 1.0225f);

    for (std::size_t i = 0; i < stage.levelLights.size(); ++i) {
        vn::Sprite* light = stage.levelLights[i];
        if (light == nullptr) {
            continue;
        }
        const float s = light->getScale().x;
        light->setScale(s * 0.5f);
        breathe(light,
                new vn::Group(
                    false,
                    vn::tweens::Fade::to(light, i == 0 ? 0.9125f : 0.8125f, 2.5f, vn::ease::sine),
                    vn::tweens::Scale::to(light, square(s * 1.125f), 2.5f, vn::ease::sine)),
                s, s * 1.145f);
    }

    // The flash, and the trembling area that opens with it.
    const vn::Rect<float>& box = picture->getBoundingBox(true);
    const float w = box.width;
    const float h = box.height;
    const float opening = vn::lerp(4.0f, 0.5f, w * h / (resolution.x * resolution.y));
    auto* flash = stage.scene->create<vn::Sprite>(fmt::format("@Lights/{}.ktx", stage.level),
                                                  stage.output, 2);
    flash->setAnchor(picture->getAnchor());
    flash->setColor(data.color);
    flash->setOpacity(0.0f);
    if (stage.levelLights[0] != nullptr) {
        flash->setPosition(stage.levelLights[0]->getPosition());
    }
    flash->setPremultiplyAdditive(true);
    flash->setRenderTarget(data.renderTarget6.get());
    flash->setScale(picture->getScale() * 0.5f);
    vn::Vector2<float>* area = stage.swarm != nullptr ? &stage.swarm->shakeArea : nullptr;
    vn::TweenBase* trembling = nullptr;
    if (area != nullptr) {
        const float widest = 0.7125f * resolution.x;
        trembling = new vn::Group(
            true,
            new vn::Group(false,
                          vn::tweens::tween([area](float v) { area->x = v; }, w / 2.5f, widest,
                                            opening, vn::ease::sineOut),
                          vn::tweens::tween([area](float v) { area->y = v; }, h / 2.5f, widest,
                                            opening, vn::ease::sineOut)),
            vn::tweens::call([area](void*) { *area = {}; }, flash), 0.45f);
    }
    flash->play(
        new vn::Group(
            false,
            new vn::Group(true, vn::tweens::Fade::to(flash, 1.0f, 0.75f, vn::ease::linear),
                          vn::tweens::Fade::to(flash, 0.0f, 2.25f, vn::ease::sineOut)),
            vn::tweens::Scale::to(flash, picture->getScale() * 2.5f, 3.0f, vn::ease::sineOut),
            trembling, 1.0f),
        onceTag);

    for (vn::Sprite* light : stage.levelLights) {
        if (light != nullptr) {
            light->setZOrder(2, true);
        }
    }
    picture->setZOrder(2, true);
    for (vn::Node* layer : stage.layers) {
        if (layer != nullptr) {
            layer->setZOrder(4, true);
        }
    }

    if (stage.swarm != nullptr) {
        // Orbs over the picture give up their lights.
        const float s = picture->getScale().x;
        const vn::Vector2<float> size = picture->getSize() * s;
        const vn::Vector2<float> anchor = picture->getAnchor();
        const vn::Vector2<float> at = picture->getPosition();
        const vn::Rect<float> over{at.x - size.x * anchor.x + 0.075f * size.x,
                                   at.y - size.y * anchor.y + 0.075f * size.y, 0.85f * size.x,
                                   0.85f * size.y};
        for (Particle* orb : stage.swarm->orbs) {
            if (orb->maskLight == nullptr || orb->getParent() == nullptr) {
                continue;
            }
            if (over.contains(orb->getParent()->getPosition() + orb->getPosition())) {
                orb->crossFade = false;
                fadeOut(orb->maskLight, 1.0f, vn::ease::linear, 0.5f);
                fadeOut(orb->glow, 1.0f, vn::ease::linear, 0.5f);
            }
        }
        // Orbs near the picture's points join the screen orbs (and stay drifting orbs).
        if (stage.points != nullptr) {
            const std::vector<vn::Node*> drifting(stage.swarm->orbs.begin(),
                                                  stage.swarm->orbs.end());
            std::vector<vn::Node*> near;
            findNodesNearPoints(stage.scene->getCore(), *stage.points, drifting, &near);
            for (vn::Node* node : near) {
                stage.swarm->screenOrbs.push_back(static_cast<Particle*>(node));
            }
        }
    }

    if (vn::Sprite* texture = stage.textureSprite) {
        vn::Shader::Program* gamma = data.gammaProgram;
        texture->setShader(gamma);
        texture->play(vn::tweens::tween(
                          [gamma](float v) {
                              if (gamma != nullptr) {
                                  gamma->setUniform("amount", v);
                              }
                          },
                          1.0f, 5.0f, 2.5f, vn::ease::sine, 0, 1.0f),
                      onceTag);
    }
    if (stage.clouds != nullptr) {
        stage.clouds->play(
            vn::tweens::Fade::to(stage.clouds, 0.375f, 2.0f, vn::ease::sineOut, 0, 1.5f), onceTag);
    }
}

void gatherOrbs(const OutroStage& stage) {
    if (stage.swarm == nullptr || stage.outlinePoints == nullptr || stage.outlinePoints->empty()) {
        return;
    }
    const float s2 = gameDataOf(stage).scale;
    std::vector<vn::Vector2<float>>& outline = *stage.outlinePoints;
    const std::size_t count = outline.size();
    std::size_t left = count;
    std::vector<Particle*>& orbs = stage.swarm->screenOrbs;
    const std::size_t gathering = orbs.size();
    for (std::size_t n = 0; n < gathering; ++n) {
        Particle* orb = orbs[n];
        if (left < 2) {
            left = count;
        }
        const std::size_t i = vn::getGenerator()() % left;
        const float dx = -s2 + 2.0f * s2 * orbs::unit();
        const float dy = -s2 + 2.0f * s2 * orbs::unit();
        const vn::Vector2<float> target = outline[i] + vn::Vector2<float>{dx, dy};
        std::swap(outline[i], outline[left - 1]);
        --left;

        const float d = 1.0f + 0.75f * orbs::unit();
        orb->play(new vn::Group(false, vn::tweens::Move::to(orb, target, d, vn::ease::exponential),
                                vn::tweens::Fade::to(orb, 0.0f, 1.25f * d, vn::ease::exponential, 0,
                                                     0.225f * d)),
                  onceTag);
        if (orb->maskLight != nullptr) {
            orb->crossFade = false;
            fadeOut(orb->maskLight, 0.375f * d, vn::ease::exponential, 0.225f * d + 0.3f);
            fadeOut(orb->glow, 0.375f * d, vn::ease::exponential, 0.225f * d + 0.3f);
        }
    }
}

void playLevelOutro(const OutroStage& stage, std::function<void()> onReady) {
    vn::Scene* scene = stage.scene;
    vn::Core* core = scene->getCore();
    if (stage.output != nullptr) {
        stage.output->stopTween(1);
        stage.output->play(vn::tweens::Scale::to(stage.output, {1.0f, 1.0f}, 2.5f, vn::ease::sine),
                           1);
    }
    if (vn::Sprite* shadow = stage.shadowSprite) {
        shadow->play(
            new vn::Group(true, vn::tweens::Fade::to(shadow, 0.3275f, 2.0f, vn::ease::sine),
                          vn::tweens::Fade::to(shadow, 0.1475f, 3.0f, vn::ease::sine, 0, 1.5f)),
            onceTag);
    }
    scene->play(callAfter(scene, revealAt, [stage] { revealLevelLights(stage); }), onceTag);
    scene->play(callAfter(scene, gatherAt,
                          [stage, core] {
                              gatherOrbs(stage);
                              if (stage.swarm != nullptr) {
                                  stage.swarm->orbSpeed = 0.0f;
                              }
                              vibrate(core, &levelOutroVibration, 0.0f);
                              stage.scene->play(
                                  callAfter(stage.scene, 1.0f,
                                            [core] {
                                                auto* data =
                                                    static_cast<GameData*>(core->getUserData());
                                                data->audio.playSound(
                                                    Sound::EndExplosion,
                                                    std::numeric_limits<float>::quiet_NaN(),
                                                    std::numeric_limits<float>::quiet_NaN(), 1.0f);
                                                vibrate(core, &endExplosionVibration, 0.0f);
                                            }),
                                  onceTag);
                          }),
                onceTag);
    scene->play(callAfter(scene, readyAt, std::move(onReady)), onceTag);
}
