#pragma once

// The one place that asks which desktop system the code is compiled for. A branch of the
// engine or the game that only macOS takes is written
//
//   #include "engine/core/System.h"
//   #if VN_MACOS
//   ...
//   #endif
//
// and never tests the compiler's __APPLE__ itself: the macOS program's link check
// (tests/platform/macos) compiles the files that hold such branches once more on Linux
// with VN_MACOS set to 1, so that what only their macOS side calls must be defined by the
// macOS layer. Elsewhere VN_MACOS follows the compiler: 1 when it targets Apple's systems,
// else 0.
#if !defined(VN_MACOS)
#if defined(__APPLE__)
#define VN_MACOS 1
#else
#define VN_MACOS 0
#endif
#endif
