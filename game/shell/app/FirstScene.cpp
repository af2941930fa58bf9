#include "game/shell/app/FirstScene.h"

#include "game/shell/app/Backdrop.h"

vn::Scene* makeFirstScene(vn::Core* core, bool /*firstPass*/) {
    return new scenes::Backdrop(core);
}
