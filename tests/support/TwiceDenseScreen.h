#pragma once

// Before Xlib, whose macros (None, Bool) would otherwise stand in gtest's names.
#include <gtest/gtest.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <cstring>

namespace vn::test {

// A screen of twice the usual density (Xft.dpi 192), as a high-density desktop sets it: the
// windowing library then reports a content scale of 2. Set before the windowing library
// connects, as a global test environment: it reads the density once, at its start.
class TwiceDenseScreen : public testing::Environment {
public:
    void SetUp() override {
        Display* display = XOpenDisplay(nullptr);
        ASSERT_NE(display, nullptr) << "no X server";
        const char resources[] = "Xft.dpi:\t192\n";
        XChangeProperty(display, DefaultRootWindow(display), XA_RESOURCE_MANAGER, XA_STRING, 8,
                        PropModeReplace, reinterpret_cast<const unsigned char*>(resources),
                        static_cast<int>(std::strlen(resources)));
        XCloseDisplay(display);
    }
};

} // namespace vn::test
