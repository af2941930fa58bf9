/*
 * Defines the rumble patterns and plays them on the bound pad. vibrate puts a delayed call on the
 * current scene. When that call fires, startEnvelope checks the scheme and any transition, then
 * plays a rise, hold and fall of tweens whose steps raise the process-wide wanted motor speeds.
 * applyVibration turns those speeds into 16-bit motor values, sends them and resets them, so each
 * send carries the largest request made since the previous one. stopVibration instead cancels both
 * tween groups by tag and sends zero at once.
 */
#include "game/shell/input/Vibration.h"

#include "engine/animation/Group.h"
#include "engine/animation/Tweens.h"
#include "engine/core/Platform.h"
#include "engine/scene/Scene.h"
#include "game/shell/input/InputState.h"
#include "platform/gamepad/Gamepad.h"

#include <algorithm>

namespace ease = vn::ease;

// hold, attack, release, left, right, jitter, rise, fall
const Vibration stopVibration{0, 0, 0, 0, 0, 0, ease::linear, ease::linear};
const Vibration directionalVibration{0.125f, 0.125f, 0.325f,        0.125f,
                                     0.075f, 0.125f, ease::backOut, ease::cubicOut};
const Vibration explosiveVibration{0.325f, 0.125f, 0.125f,        0.275f,
                                   0.075f, 0.125f, ease::backOut, ease::cubicOut};
const Vibration specialVibration{0.125f, 0.125f, 0.325f,        0.0375f,
                                 0.125f, 0.125f, ease::backOut, ease::cubicOut};
const Vibration squareVibration{0.175f, 0.125f, 0.275f,        0.15f,
                                0.075f, 0.125f, ease::backOut, ease::cubicOut};
const Vibration normalVibration{0.125f, 0.125f, 0.325f,        0.1f,
                                0.05f,  0.125f, ease::backOut, ease::cubicOut};
const Vibration levelSolvedVibrationA{1.875f, 0.25f, 5.25f,        0.0f,
                                      0.05f,  0.0f,  ease::linear, ease::sineOut};
const Vibration levelSolvedVibrationB{0.0f, 0.05f, 0.625f,       0.2f,
                                      0.1f, 0.0f,  ease::linear, ease::linear};
const Vibration columnFallRumble{0.625f,  0.25f,  0.125f,       0.0375f,
                                 0.0125f, 0.375f, ease::linear, ease::linear};
const Vibration starFallRumble{0.1375f, 0.375f, 0.2125f,      0.0425f,
                               0.2f,    0.0f,   ease::linear, ease::linear};
const Vibration starImpactRumble{0.3125f, 0.0f, 0.0625f,      0.2625f,
                                 0.1f,    0.0f, ease::linear, ease::linear};
const Vibration pushWithoutChangeVibration{0.125f,   0.125f, 0.325f,        0.0f,
                                           0.03125f, 0.0f,   ease::backOut, ease::cubicOut};
const Vibration collectableRumble{1.0f,    0.25f, 1.125f,       0.0f,
                                  0.0375f, 0.0f,  ease::linear, ease::linear};
const Vibration endExplosionVibration{0.75f, 0.025f, 0.775f,       0.425f,
                                      0.0f,  0.0f,   ease::linear, ease::linear};
const Vibration levelOutroVibration{0.0f, 0.625f, 1.125f,       0.0f,
                                    0.2f, 0.0f,   ease::linear, ease::linear};
const Vibration undoVibration{0.2375f, 0.0f, 0.0625f,      0.0f,
                              0.0875f, 0.0f, ease::linear, ease::linear};
const Vibration collectableVibration{0.0f,   1.25f, 0.25f,        0.125f,
                                     0.375f, 0.0f,  ease::sineIn, ease::sineOut};
const Vibration explosiveSelectedVibration{0.05f, 0.0625f, 0.0625f,      0.03125f,
                                           0.0f,  0.0f,    ease::linear, ease::linear};

// Indexed by block kind in the header's order; Ghost, at index 3, reuses the normal pattern.
const std::array<const Vibration*, 6> blockVibrations{&normalVibration,    &directionalVibration,
                                                      &explosiveVibration, &normalVibration,
                                                      &specialVibration,   &squareVibration};

namespace {

// Separate tags let a stop cancel pending delays and running envelopes as two groups.
constexpr int delayTag = 999996;
constexpr int envelopeTag = 999997;

// The delayed step of vibrate: builds the envelope, unless the player is not on the
// pad or a transition runs.
void startEnvelope(vn::Scene* scene, GameData& data, const Vibration& pattern) {
    // This is checked when the delay ends, not when vibrate was called, so a switch of scheme or a
    // transition during the delay drops the pattern.
    if (data.controls != Controls::Gamepad || scene->getChild("TransitionIn") != nullptr) {
        return;
    }
    float r = 1.0f;
    if (pattern.jitter > 0.0f) {
        // With jitter 0.125, u in [0, 1) gives r in [0.875, 1.125).
        const float u = static_cast<float>(vn::getGenerator()()) * 2.3283064e-10f; // 2^-32
        r = 1.0f - pattern.jitter + 2.0f * pattern.jitter * u;
    }
    // The setting counts quarters: 2 gives 0.5, and 4 or more gives full strength.
    const float strength = vn::clamp(static_cast<float>(data.config.vibration) * 0.25f, 0.0f, 1.0f);
    const float left = pattern.leftFactor;
    const float right = pattern.rightFactor;
    // Each tween step maps its envelope value v to both motors. At the peak of
    // directionalVibration, with r 1 and strength 1, that is 0.125 left and 0.075 right, kept only
    // if larger than what another rumble asked since the last send.
    auto motors = [r, strength, left, right](float v) {
        MotorSpeeds& speeds = motorSpeeds();
        speeds.left = std::max(speeds.left, vn::clamp(v * r * left, 0.0f, 1.0f) * strength);
        speeds.right = std::max(speeds.right, vn::clamp(v * r * right, 0.0f, 1.0f) * strength);
    };
    const ease::Function rise = pattern.easeIn != nullptr ? pattern.easeIn : ease::linear;
    const ease::Function fall = pattern.easeOut != nullptr ? pattern.easeOut : ease::linear;
    vn::TweenBase* hold = pattern.hold > 0.0f
                              ? vn::tweens::tween(motors, 1.0f, 1.0f, pattern.hold, ease::linear)
                              : nullptr;
    scene->play(new vn::Group(true, vn::tweens::tween(motors, 0.0f, 1.0f, pattern.attack, rise),
                              hold, vn::tweens::tween(motors, 1.0f, 0.0f, pattern.release, fall)),
                envelopeTag);
}

} // namespace

MotorSpeeds& motorSpeeds() {
    static MotorSpeeds speeds;
    return speeds;
}

void vibrate(vn::Core* core, const Vibration* pattern, float delay) {
    GameData& data = gameData(core);
    // Only an unbound pad stops here: a pad that cannot be read now still gets its stop.
    if (pattern == nullptr || !pattern->enabled || data.padIndex == -1) {
        return;
    }
    vn::Scene* scene = core->getScene();
    // Only the stopVibration object itself counts; a copy with the same zero fields would be
    // played as an envelope.
    if (pattern == &stopVibration) {
        if (scene != nullptr) {
            scene->stopAllTweens(delayTag);
            scene->stopAllTweens(envelopeTag);
        }
        // Clearing before the send makes the pad get 0, 0 now rather than at the next frame's
        // send.
        motorSpeeds() = MotorSpeeds();
        applyVibration(core);
        return;
    }
    // A stop still reaches the pad while the setting is 0 or the core is paused, since it returns
    // above this check.
    if (data.config.vibration == 0 || core->isPaused() || scene == nullptr) {
        return;
    }
    GameData* record = &data;
    // The pattern is copied into the step, so the envelope uses its values as they were at this
    // call.
    const Vibration copy = *pattern;
    auto step = [scene, record, copy](void*) { startEnvelope(scene, *record, copy); };
    scene->play(new vn::Group(true, vn::tweens::call(step, nullptr), delay), delayTag);
}

void applyVibration(vn::Core* core) {
    MotorSpeeds& speeds = motorSpeeds();
    // Speeds are truncated to 16 bits: 0.5 becomes 32767.
    const platform::gamepad::Vibration motors{
        static_cast<std::uint16_t>(static_cast<int>(speeds.left * 65535.0f)),
        static_cast<std::uint16_t>(static_cast<int>(speeds.right * 65535.0f))};
    (void)platform::gamepad::setState(gameData(core).padIndex, motors);
    // Reset after each send, so once every envelope has ended the next send is 0, 0.
    speeds = MotorSpeeds();
}
