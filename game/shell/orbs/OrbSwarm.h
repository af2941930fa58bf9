#pragma once

#include "engine/vn.h"

#include <cstddef>
#include <vector>

class GameData;
class OrbBoard;
class Particle;
struct SavedParticle;

// The game scene's power orbs: the emitter, the absorption at the end of a burst and the
// orbs' step of the scene's update.
//
//   orbs         drifting orbs of the parallax layers; at most 600 after every emit (the
//                oldest is absorbed when a new one makes 601)
//   screenOrbs   orbs of the screen (a solved board's dissolve and its copies) and, from
//                the level outro on, the drifting orbs near the level's picture
//   fadingOrbs   absorbed orbs while they fade out
//
// The lists do not own the orbs: the scene does, and an orb leaves a list when it goes.
// Removal swaps with the last entry. Main thread.
class OrbSwarm {
public:
    static constexpr std::size_t driftingLimit = 600;
    static constexpr std::size_t outroOrbs = 3000; // screen orbs of a solved board's outro

    OrbSwarm(vn::Scene* scene, OrbBoard* board);

    // One orb at position (screen), flung out when burst, heading angle degrees, tinted
    // color. target -1: a random parallax layer, recorded for the next attempt when
    // keep; target >= 0 with keep: that layer; target >= 0 without keep: a screen orb.
    // lit gives it lights when it is a kept orb of a random layer or every fourth screen
    // orb (all orbs while no board dissolved). While a tutorial is open the orb lives in
    // it for a moment and joins no list.
    Particle* emit(vn::Vector2<float> position, bool burst, float angle, vn::Color color,
                   int target, bool keep, float speedScale, bool lit);
    // The end of an orb's burst: absorbed when it ended on a block (19 times in 20), on
    // the progress bar or in the pause area, or with force; removed at once when it is
    // far off the screen. True when the orb left `orbs`. Nothing once the level ended.
    bool check(Particle* orb, bool force);
    // The orbs' step of the scene's update: screen orbs while orbSpeed > 0, fading orbs,
    // drifting orbs (absorbed ones leave the list), then the shake of the drifting orbs
    // inside shakeArea.
    void update(float delta);
    // Freezes (false) or thaws the drifting orbs' tag-4 animations.
    void setRunning(bool running);
    // count orbs more on the screen for a solved board's outro, each at the place and in
    // the colour of a random screen orb, fading in after 1.725 s. None without screen
    // orbs.
    void copyScreenOrbs(int count);
    // The orbs kept by earlier attempts come back at their places and scales, drifting.
    void restore(const std::vector<SavedParticle>& records);

    std::vector<Particle*> screenOrbs;
    std::vector<Particle*> orbs;
    std::vector<Particle*> fadingOrbs;
    // Half width and height of the centred box in which drifting orbs shake once, while
    // x > 1 (the level outro opens it).
    vn::Vector2<float> shakeArea;
    float orbSpeed = -1.0f; // screen orbs move at this factor while it is above 0
    int orbTarget = 0;      // cycles 1, 2, 3, 0 with every screen orb

private:
    void absorb(Particle* orb);
    void remove(Particle* orb);

    vn::Scene* scene;
    OrbBoard* board;
    GameData* gameData;
};

// Removes orb from list by swapping it with the last entry; nothing when it is not there.
void eraseOrb(std::vector<Particle*>& list, Particle* orb);
