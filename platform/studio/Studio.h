#pragma once

// Glimmerfall's own event-based sound layer: a studio system with banks, events and
// instances over a 48 kHz stereo mixer that plays through SDL2 (or a virtual output
// for tests). Thread-safe throughout.

#include "platform/studio/Bank.h"
#include "platform/studio/CoreSystem.h"
#include "platform/studio/EventDescription.h"
#include "platform/studio/EventInstance.h"
#include "platform/studio/System.h"
#include "platform/studio/Types.h"
