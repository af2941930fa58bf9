/*
 * Empty bodies: both calls do nothing and ignore the core.
 */
#include "game/shell/ServiceCalls.h"

void stopVibration(vn::Core* /*core*/) {}

void attachInputHandlers(vn::Core* /*core*/) {}
