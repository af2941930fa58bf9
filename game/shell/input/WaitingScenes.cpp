/*
 * Keeps the process-wide hooks of the waiting scenes and forwards input to them with the current
 * scene, doing nothing without a scene or a hook.
 */
#include "game/shell/input/WaitingScenes.h"

#include "engine/core/Core.h"

WaitingScenes& waitingScenes() {
    static WaitingScenes hooks;
    return hooks;
}

void skipLogo(vn::Core* core) {
    vn::Scene* scene = core->getScene();
    if (scene != nullptr && waitingScenes().skipLogo) {
        waitingScenes().skipLogo(scene);
    }
}

void leaveStartScreen(vn::Core* core) {
    vn::Scene* scene = core->getScene();
    if (scene != nullptr && waitingScenes().leaveStartScreen) {
        waitingScenes().leaveStartScreen(scene);
    }
}
