#pragma once

#include "engine/animation/TweenBase.h"
#include "engine/animation/Tweener.h"
#include "engine/core/Core.h"
#include "engine/core/EventDispatcher.h"
#include "engine/core/Scheduler.h"
#include "engine/scene/Scene.h"
#include "game/shell/GameData.h"
#include "game/shell/input/GameEvents.h"
#include "game/shell/input/Input.h"
#include "game/shell/input/InputState.h"
#include "game/shell/input/Vibration.h"
#include "game/shell/input/WaitingScenes.h"
#include "platform/gamepad/FakePad.h"
#include "platform/gamepad/Gamepad.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace inputtest {

// A game event as the test saw it, with the simulated time it arrived at.
struct Fired {
    std::string text; // e.g. "Move(Up, held)", "Select(true)", "Skip"
    double time;
};

inline const char* name(Direction d) {
    static const char* const names[] = {"None",   "Left",    "Right",    "Up",       "Down",
                                        "UpLeft", "UpRight", "DownLeft", "DownRight"};
    return names[static_cast<int>(d)];
}

inline const char* name(Controls c) {
    static const char* const names[] = {"Mouse", "Keyboard", "Gamepad"};
    return names[static_cast<int>(c)];
}

// A headless core with the game's record, the input handlers attached and a listener
// on every game event; the process-wide input state, the rumble and the waiting-scene
// hooks start afresh. Time advances in steps of 1/128 s (exact in binary), each step
// as the main loop runs it: scheduler, tweener, update event.
class InputFixture : public testing::Test {
protected:
    static constexpr float step = 1.0f / 128.0f;

    InputFixture() {
        inputState() = InputState();
        motorSpeeds() = MotorSpeeds();
        waitingScenes() = WaitingScenes();
        platform::gamepad::setDevice(&pad);
        core.setUserData(&data);
        core.initializeHeadless({1920, 1080});
        scene = new vn::Scene(&core);
        core.setScene(scene);
        initializeEvents(&core);
        listen();
    }

    ~InputFixture() override {
        platform::gamepad::setDevice(nullptr);
        waitingScenes() = WaitingScenes();
    }

    void listen() {
        auto record = [this](std::string text) {
            fired.push_back({std::move(text), time});
            return true;
        };
        gameEvents::select(&core)->attach(this, [record](bool pressed) {
            return record(pressed ? "Select(true)" : "Select(false)");
        });
        gameEvents::cancel(&core)->attach(this, [record] { return record("Cancel"); });
        gameEvents::pause(&core)->attach(this, [record] { return record("Pause"); });
        gameEvents::skip(&core)->attach(this, [record] { return record("Skip"); });
        gameEvents::move(&core)->attach(this, [record](Direction d, bool held) {
            return record(std::string("Move(") + name(d) + (held ? ", held)" : ")"));
        });
        gameEvents::changeSection(&core)->attach(this, [record](Direction d) {
            return record(std::string("ChangeSection(") + name(d) + ")");
        });
        gameEvents::controls(&core)->attach(this, [this, record](Controls c) {
            // Listeners still see the old scheme in the record.
            return record(std::string("Controls(") + name(c) + " from " + name(data.controls) +
                          ")");
        });
    }

    // One simulation step, as the main loop runs it, with its sweep of stopped tweens
    // every fourth pass.
    void tick() {
        core.getScheduler()->tick(step);
        core.getTweener()->tick(step);
        core.getEventDispatcher()->update.dispatch(step);
        time += step;
        if (++passes % 4 == 0) {
            vn::deleteRemovedTweens();
        }
    }
    void advance(double seconds) {
        const double end = time + seconds - step / 2;
        while (time < end) {
            tick();
        }
    }

    // The texts of the events fired so far, and forgets them.
    std::vector<std::string> take() {
        std::vector<std::string> texts;
        for (const Fired& f : fired) {
            texts.push_back(f.text);
        }
        fired.clear();
        return texts;
    }

    void press(int key) { core.getEventDispatcher()->keyPressed.dispatch(key); }
    void release(int key) { core.getEventDispatcher()->keyReleased.dispatch(key); }

    GameData data;
    vn::Core core;
    vn::Scene* scene = nullptr; // owned by the core
    platform::gamepad::FakePad pad;
    std::vector<Fired> fired;
    double time = 0.0;
    int passes = 0;
};

} // namespace inputtest
