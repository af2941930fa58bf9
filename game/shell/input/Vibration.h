#pragma once

#include "engine/animation/Easing.h"

#include <array>

namespace vn {
class Core;
}

// A rumble pattern: an envelope that rises from 0 to 1, holds and falls back, scaled per
// motor and by the player's vibration setting.
struct Vibration {
    float hold = 0.0f;        // seconds at full strength; 0: no hold
    float attack = 0.0f;      // seconds of the rise
    float release = 0.0f;     // seconds of the fall
    float leftFactor = 0.0f;  // strength of the left (low-frequency) motor
    float rightFactor = 0.0f; // strength of the right (high-frequency) motor
    // j: each play scales the strength by a random factor in [1 - j, 1 + j); 0: none.
    float jitter = 0.0f;
    vn::ease::Function easeIn = nullptr;  // the rise; null: linear
    vn::ease::Function easeOut = nullptr; // the fall; null: linear
    bool enabled = true;                  // a pattern that is not enabled never plays
};

// Stops all rumble at once (vibrate treats it apart).
extern const Vibration stopVibration;
extern const Vibration directionalVibration;
extern const Vibration explosiveVibration;
extern const Vibration specialVibration;
extern const Vibration squareVibration;
extern const Vibration normalVibration;
extern const Vibration levelSolvedVibrationA;
extern const Vibration levelSolvedVibrationB;
extern const Vibration columnFallRumble;
extern const Vibration starFallRumble;
extern const Vibration starImpactRumble;
extern const Vibration pushWithoutChangeVibration;
extern const Vibration collectableRumble;
extern const Vibration endExplosionVibration;
extern const Vibration levelOutroVibration;
extern const Vibration undoVibration;
extern const Vibration collectableVibration;
extern const Vibration explosiveSelectedVibration;

// The rumble of a pushed block, by block kind: Normal, Directional, Explosive, Ghost,
// Special, Square.
extern const std::array<const Vibration*, 6> blockVibrations;

// Plays pattern after delay seconds as tweens on the current scene (tags 999996 for the
// delay, 999997 for the envelope), or, with stopVibration, stops every rumble tween of
// the scene and sends 0, 0 at once. Nothing while no pad is bound (GameData::padIndex
// -1); a bound pad that cannot be read at the moment is treated as any other. Nothing
// starts while the vibration setting is 0 or the core is paused, and a started pattern
// moves the motors only under the gamepad scheme and outside a transition. Main thread.
void vibrate(vn::Core* core, const Vibration* pattern, float delay);

// Sends the motor speeds wanted since the last send to the bound pad and clears them.
// The post-render handler calls it after every drawn frame.
void applyVibration(vn::Core* core);

// The wanted motor speeds, 0 to 1: the largest each rumble asked for since the last
// send, so overlapping rumbles never add up. Process-wide, main thread only.
struct MotorSpeeds {
    float left = 0.0f;
    float right = 0.0f;
};
[[nodiscard]] MotorSpeeds& motorSpeeds();
