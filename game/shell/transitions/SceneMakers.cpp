/*
 * One table per process, made on first use and shared by every caller.
 */
#include "game/shell/transitions/SceneMakers.h"

SceneMakers& sceneMakers() {
    static SceneMakers makers;
    return makers;
}
