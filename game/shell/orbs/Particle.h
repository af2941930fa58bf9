#pragma once

#include "engine/vn.h"

#include <cstdint>

class GameData;
class OrbHost;

// A power orb: a small glowing sprite that bursts out of a block, the star or a solved
// board and then drifts slowly for the rest of the attempt; the menu's backdrop floats
// its orbs the same way.
//
//   burst     straight flight at 216 to 360 x scale px/s, slowing by 81 x scale px/s^2;
//             when it stops, a new random heading, and the scene may absorb the orb
//   drift     4.5 to 9 x scale px/s, turning 5 degrees (always the same way) every
//             0.03 to 0.25 s
//   shake     once, when the level outro's area reaches it: it swings about its rest
//             point, harder near the screen centre, and drifts on from there
//
// With lights an orb has two companions, both owned by the scene: its light in the
// scene's light mask (under the "Lights" node, at half size) and a coloured glow in the
// scene target. In the game scene, while an orb drifts over a block it trades the light
// for the glow ("cross-fade"). Orbs come from the core's pool of their size and are owned
// by their scene; they never burst again. Main thread.
class Particle : public vn::Sprite {
public:
    // heading in radians. With overlay the orb is drawn in the game scene's overlay
    // layer (z + 1) but moves with parent; layer is recorded with the orb when its burst
    // ends (-1: not recorded); speedScale scales the starting speed.
    Particle(bool burst, float heading, bool lights, vn::Node* parent, int z, int layer,
             float speedScale, bool overlay);
    ~Particle() override = default;

    [[nodiscard]] unsigned getSize_() const override { return sizeof(Particle); }

    // Moves the orb and its lights: the glow to the same place, the light to the same
    // place in the half-size light mask.
    void setPosition(vn::Vector2<float> position) override;
    void setPosition(vn::Axis axis, float value) override;
    using vn::Node::setPosition;

    // One step of motion, speedFactor times as fast; with check the scene may absorb
    // the orb at the end of its burst and tests it against the blocks. True when the
    // scene took it out of its drifting orbs.
    bool update(float delta, float speedFactor, bool check);

    // Starts the orb's one-time shake: a swing along a line pointing away from the
    // screen centre (within 15 degrees), 0.6 to 1 x 7.5 x scale px wide from the edge to
    // the centre, fading out.
    void shake();

    bool crossFade = false;   // the lights react to blocks under the orb
    bool screenSpace = false; // hangs from the game scene's output node
    bool shaken = false;      // shake has run
    float heading;            // direction of motion, radians
    float turnStep;           // added to heading at every turn: -5 or +5 degrees
    float shakeSign = 0.0f;   // side of the swing, -1 to 1
    float shakeAmplitude = 0.0f;
    float speed;            // px/s; counts the burst down
    float turnTimer = 0.0f; // seconds to the next turn
    bool overBlock = false; // the last overlap test found a block under the orb
    bool burst;
    int layer;        // recorded with the orb at the end of its burst; -1: not recorded
    int checkCounter; // updates since the last overlap test
    GameData* gameData;
    vn::Sprite* maskLight = nullptr; // light in the scene's light mask; null without lights
    vn::Sprite* glow = nullptr;      // coloured glow in the scene target; null without lights
    vn::Vector2<float> shakeCentre;
    vn::Vector2<float> shakeDirection;
    vn::Vector2<float> direction; // unit vector of motion
    std::uint64_t sequence;       // creation number; the smallest is the oldest orb

private:
    [[nodiscard]] OrbHost* host() const;
    void testBlocksUnder();
    void crossFadeLights(float delta);

    vn::TweenBase* swing = nullptr; // the shake's endless swing while it runs
};

// The orbs' shared counters (main thread only).
namespace orbs {
// Each new orb sets it to (counter + 1) mod 10 and takes it as its checkCounter, so the
// overlap tests of orbs made one after another fall on different frames.
inline int counter = 0;
// Each new orb takes it as its sequence number, then it grows by 1.
inline std::uint64_t nextSequence = 0;
// A uniform number in [0, 1) from the engine's generator: its next 32-bit value x 2^-32.
[[nodiscard]] float unit();
} // namespace orbs
