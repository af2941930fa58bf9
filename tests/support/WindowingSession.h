#pragma once

#include "engine/core/Platform.h"

#include <dlfcn.h>
#include <gtest/gtest.h>

namespace vn::test {

// Starts the windowing library for a whole test program that opens windows (tests
// marked DISPLAY) and ends it afterwards. Register it with
// testing::AddGlobalTestEnvironment(new vn::test::WindowingSession("Name")).
class WindowingSession : public testing::Environment {
public:
    explicit WindowingSession(const char* gameName) : gameName(gameName) {}
    void SetUp() override {
        // The windowing library unloads the system's OpenGL library when it ends; kept
        // loaded, the allocations that library leaves behind stay attributable, and
        // tests/lsan.supp can name it.
        (void)dlopen("libGL.so.1", RTLD_LAZY | RTLD_NODELETE);
        vn::initialize(gameName);
    }
    void TearDown() override { vn::deinitialize(); }

private:
    const char* gameName;
};

} // namespace vn::test
