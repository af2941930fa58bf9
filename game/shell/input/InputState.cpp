/*
 * Hands out the single process-wide InputState, built on first use.
 */
#include "game/shell/input/InputState.h"

InputState& inputState() {
    static InputState state;
    return state;
}
