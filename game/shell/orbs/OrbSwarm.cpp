/*
 * Keeps the game scene's power orbs in three lists and moves them between those lists. emit picks
 * the orb's parent from the board, sets the orb up and files it as drifting or screen, forcing the
 * oldest drifting orb through check once the limit is passed. check ends a burst by removing
 * far-off orbs or absorbing those the board accepts, and absorb parks the orb among the fading
 * ones until its fade detaches it. update steps every list once per frame.
 */
#include "game/shell/orbs/OrbSwarm.h"

#include "game/shell/GameData.h"
#include "game/shell/orbs/OrbBoard.h"
#include "game/shell/orbs/Particle.h"

#include <algorithm>
#include <unordered_set>

namespace {

constexpr int fadeTag = 0;     // an absorbed orb's and its lights' fade
constexpr int pausableTag = 4; // frozen while the scene is paused
constexpr float appear = 0.225f;
constexpr float absorbFade = 0.75f;
constexpr int parallaxLayers = 5;
constexpr int escapeOdds = 20; // one burst in 20 over a block escapes the test

// A uniform number in [0, n) from the engine's generator.
unsigned randomBelow(unsigned n) {
    // n must be above 0; the callers pass 5, 20 and the size of a non-empty list.
    return vn::getGenerator()() % n;
}

} // namespace

void eraseOrb(std::vector<Particle*>& list, Particle* orb) {
    const auto found = std::find(list.begin(), list.end(), orb);
    if (found != list.end()) {
        *found = list.back();
        list.pop_back();
    }
}

OrbSwarm::OrbSwarm(vn::Scene* scene, OrbBoard* board)
    : scene(scene), board(board),
      gameData(static_cast<GameData*>(scene->getCore()->getUserData())) {}

Particle* OrbSwarm::emit(vn::Vector2<float> position, bool burst, float angle, vn::Color color,
                         int target, bool keep, float speedScale, bool lit) {
    GameData& data = *gameData;
    vn::Node* tutorial = board->getTutorialNode();
    vn::Node* parent = nullptr;
    int layer = -1;
    bool screen = false;
    if (target == -1) {
        // randomBelow(5) + 1 gives a layer from 1 to 5.
        layer = static_cast<int>(randomBelow(parallaxLayers)) + 1;
        parent = tutorial != nullptr ? tutorial : board->getLayer(layer);
    } else if (keep) {
        parent = tutorial != nullptr ? tutorial : board->getLayer(target);
    } else {
        parent = board->getOutput();
        screen = true;
        // Starting from 0, successive screen orbs set it to 1, 2, 3, 0, so every fourth one has 0
        // and may be lit.
        orbTarget = orbTarget + 1 > 3 ? 0 : orbTarget + 1;
    }
    const int recorded = keep && target == -1 ? layer : -1;
    const bool lights = lit && ((target == -1 && keep) || orbTarget == 0);

    auto* orb = scene->create<Particle>(burst, angle * vn::pi / 180.0f, lights, parent, 5, recorded,
                                        speedScale, tutorial == nullptr);
    if (lights) {
        orb->maskLight->setRenderTarget(data.renderTarget2.get());
        orb->glow->setColor(color);
    }
    orb->screenSpace = screen;
    orb->setColor(color);
    // Only the parent's offset is taken off to turn the screen point into the parent's space.
    orb->setPosition(position - parent->getPosition());
    orb->setPremultiplyAdditive(true);
    orb->setProjection(vn::Projection::Orthographic);
    orb->setRenderTarget(data.renderTarget3.get());
    orb->setOpacity(0.0f);
    orb->setScale((0.3f + 0.199999988f * orbs::unit()) * data.interfaceScale);
    if (tutorial == nullptr) {
        // The fade-in runs under the pausable tag, so setRunning can freeze it; tutorial orbs get
        // their own group below.
        orb->play(vn::tweens::Fade::to(orb, 1.0f, appear, vn::ease::linear), pausableTag);
    }
    if (screen || tutorial != nullptr) {
        orb->move(data.resolution * 0.5f);
    }

    if (tutorial != nullptr) {
        // A tutorial's orb moves on its own and fades away after a moment.
        scene->getCore()->getEventDispatcher()->update.attach(orb, [orb](float delta) {
            orb->update(delta, 1.0f, true);
            return true;
        });
        // Fades in, fades out over 0.5 + 0.5 * unit seconds, then removes itself; these tweens are
        // pausable too.
        orb->play(new vn::Group(
                      true, vn::tweens::Fade::to(orb, 1.0f, appear, vn::ease::linear),
                      vn::tweens::Fade::to(orb, 0.0f, 0.5f + 0.5f * orbs::unit(), vn::ease::linear),
                      vn::tweens::removeSelf(orb)),
                  pausableTag);
        return orb;
    }
    (screen ? screenOrbs : orbs).push_back(orb);

    // The oldest drifting orb by sequence is forced through check; force skips the escape roll and
    // lets any grid cell absorb it.
    if (orbs.size() > driftingLimit) {
        const auto oldest =
            std::min_element(orbs.begin(), orbs.end(), [](const Particle* a, const Particle* b) {
                return a->sequence < b->sequence;
            });
        check(*oldest, true);
    }
    return orb;
}

bool OrbSwarm::check(Particle* orb, bool force) {
    if (board->hasEnded()) {
        return false;
    }
    const vn::Vector2<float> resolution = gameData->resolution;
    const float margin = 128.0f * gameData->scale;
    vn::Vector2<float> place = orb->getPosition();
    if (orb->getParent() != nullptr) {
        place = place + orb->getParent()->getPosition();
    }
    const bool onHud = force || board->isOnHud(place);
    const vn::Rect<float> near{-margin, -margin, resolution.x + 2.0f * margin,
                               resolution.y + 2.0f * margin};
    // Tested before absorption, so even a forced orb far off the screen is removed instead of
    // fading.
    if (!near.contains(place)) {
        remove(orb);
        return true;
    }
    if (!onHud && randomBelow(escapeOdds) == 0) {
        return false;
    }
    if (!board->absorbsAt(place, onHud)) {
        return false;
    }
    absorb(orb);
    return true;
}

void OrbSwarm::absorb(Particle* orb) {
    // Fades for 0.75 s, then the call step takes it out of fadingOrbs and detaches it.
    orb->play(new vn::Group(true, vn::tweens::Fade::to(orb, 0.0f, absorbFade, vn::ease::linear),
                            vn::tweens::call(
                                [this, orb](void*) {
                                    eraseOrb(fadingOrbs, orb);
                                    orb->detachSelf(true);
                                },
                                orb)),
              fadeTag);
    if (orb->maskLight != nullptr) {
        orb->crossFade = false;
        for (vn::Sprite* light : {orb->maskLight, orb->glow}) {
            light->play(
                new vn::Group(true, vn::tweens::Fade::to(light, 0.0f, absorbFade, vn::ease::linear),
                              vn::tweens::removeSelf(light)),
                fadeTag);
        }
    }
    fadingOrbs.push_back(orb);
    eraseOrb(orbs, orb);
}

void OrbSwarm::remove(Particle* orb) {
    // Lights go at once with no fade, and the pointers are cleared so later code sees an orb
    // without lights.
    if (orb->maskLight != nullptr) {
        orb->maskLight->detachSelf(true);
        orb->glow->detachSelf(true);
        orb->maskLight = nullptr;
        orb->glow = nullptr;
    }
    eraseOrb(orbs, orb);
    orb->detachSelf(true);
}

void OrbSwarm::update(float delta) {
    if (orbSpeed > 0.0f) {
        const std::size_t count = screenOrbs.size();
        for (std::size_t i = 0; i < count && i < screenOrbs.size(); ++i) {
            screenOrbs[i]->update(delta, orbSpeed, true);
        }
    }
    for (std::size_t i = 0; i < fadingOrbs.size(); ++i) {
        fadingOrbs[i]->update(delta, 1.0f, false);
    }
    std::size_t count = orbs.size();
    for (std::size_t i = 0; i < count && i < orbs.size();) {
        // True means the orb left the list and the swap put the last orb at i, so i is stepped
        // again. With three orbs and orb 0 absorbed, orb 2 moves to 0 and count drops to 2.
        if (orbs[i]->update(delta, 1.0f, true)) {
            --count; // the last orb took its place
        } else {
            ++i;
        }
    }

    if (shakeArea.x > 1.0f) {
        const vn::Vector2<float> centre = gameData->resolution * 0.5f;
        for (Particle* orb : orbs) {
            const vn::Vector2<float> d = orb->getPosition() - centre;
            // The shaken flag makes each orb shake only once; the orb's own position is compared
            // with the screen centre.
            if (!orb->shaken && std::abs(d.x) < shakeArea.x && std::abs(d.y) < shakeArea.y) {
                orb->shake();
            }
        }
    }
}

void OrbSwarm::setRunning(bool running) {
    // A set of the drifting orbs finds each tween's target quickly. Speed 0 freezes a tween rather
    // than stopping it, so thawing resumes it.
    const std::unordered_set<const void*> drifting(orbs.begin(), orbs.end());
    for (vn::TweenBase* tween : scene->getCore()->getTweener()->getTweens()) {
        if (tween->getTag() == pausableTag && !tween->isStopped() &&
            drifting.count(tween->getTarget()) != 0) {
            tween->speed = running ? 1.0f : 0.0f;
        }
    }
}

void OrbSwarm::copyScreenOrbs(int count) {
    for (int i = 0; i < count && !screenOrbs.empty(); ++i) {
        const Particle* model = screenOrbs[randomBelow(static_cast<unsigned>(screenOrbs.size()))];
        // Target 0 without keep makes a screen orb, so the copy joins screenOrbs, advances
        // orbTarget and can itself be picked as a later model.
        Particle* copy =
            emit(model->getPosition(), false, 0.0f, model->getColor(), 0, false, 1.0f, false);
        // Replaces emit's fade-in with one that waits 1.725 s.
        copy->stopAllTweens();
        copy->play(vn::tweens::Fade::to(copy, 1.0f, appear, vn::ease::linear, 0, 1.725f),
                   pausableTag);
    }
}

void OrbSwarm::restore(const std::vector<SavedParticle>& records) {
    const vn::Color white{255, 255, 255, 255};
    for (const SavedParticle& record : records) {
        // Target -1 with keep puts the orb on a random layer, not its saved one, and records it
        // again for the next attempt; the saved scale replaces emit's random one.
        Particle* orb =
            emit(record.position, false, 360.0f * orbs::unit(), white, -1, true, 1.0f, true);
        orb->setScale(record.scale);
    }
}
