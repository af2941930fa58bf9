#include "tests/support/BoxWindow.h"

#include "tests/support/ImageFiles.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <thread>
#include <vector>

namespace vn::test {

namespace {

struct XFreeDeleter {
    void operator()(void* data) const { XFree(data); }
};

// Windows come and go while they are looked at (the game's own window, destroyed before
// its box comes): a request about one that went fails, and must not end the test, which
// Xlib's default handler does.
int ignoreError(Display* /*display*/, XErrorEvent* /*error*/) {
    return 0;
}

// Where a colour channel of eight bits sits in a pixel value, given its mask; -1 for a
// channel of another width.
int channelShift(unsigned long mask) {
    for (int shift = 0; shift + 8 <= static_cast<int>(sizeof mask * 8); ++shift) {
        if (mask == 0xFFUL << shift) {
            return shift;
        }
    }
    return -1;
}

class IgnoredErrors {
public:
    explicit IgnoredErrors(Display* display)
        : display(display), previous(XSetErrorHandler(ignoreError)) {}
    ~IgnoredErrors() {
        XSync(display, False);
        XSetErrorHandler(previous);
    }
    IgnoredErrors(const IgnoredErrors&) = delete;
    IgnoredErrors& operator=(const IgnoredErrors&) = delete;

private:
    Display* display;
    int (*previous)(Display*, XErrorEvent*);
};

// The first 32-bit value of a window's property of that type; -1 when it has none.
long property(Display* display, ::Window window, const char* name, Atom wanted) {
    Atom type = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(display, window, XInternAtom(display, name, False), 0, 1, False, wanted,
                           &type, &format, &count, &after, &data) != Success) {
        return -1;
    }
    const std::unique_ptr<unsigned char, XFreeDeleter> holder(data);
    return type == wanted && format == 32 && count >= 1 ? *reinterpret_cast<long*>(data) : -1;
}

// Whether the process marked the window as its own, and whether it is a dialog (the game's
// own window is marked too, as no dialog).
bool isOwnedBy(Display* display, ::Window window, pid_t pid, bool dialog) {
    const auto dialogType =
        static_cast<long>(XInternAtom(display, "_NET_WM_WINDOW_TYPE_DIALOG", False));
    return property(display, window, "_NET_WM_PID", XA_CARDINAL) == pid &&
           (property(display, window, "_NET_WM_WINDOW_TYPE", XA_ATOM) == dialogType) == dialog;
}

bool viewable(Display* display, ::Window window) {
    XWindowAttributes attributes{};
    return XGetWindowAttributes(display, window, &attributes) != 0 &&
           attributes.map_state == IsViewable;
}

// Drawn: more than one colour in the picture.
bool drawn(const Screenshot& shot) {
    for (std::size_t i = 4; i < shot.rgba.size(); i += 4) {
        if (shot.rgba[i] != shot.rgba[0] || shot.rgba[i + 1] != shot.rgba[1] ||
            shot.rgba[i + 2] != shot.rgba[2]) {
            return true;
        }
    }
    return false;
}

// Dark enough to be ink on a light box.
bool dark(const unsigned char* rgba) {
    return rgba[0] < 0x80 && rgba[1] < 0x80 && rgba[2] < 0x80;
}

::Window findOwnedWindow(Display* display, pid_t pid, bool dialog) {
    ::Window root = None;
    ::Window parent = None;
    ::Window* children = nullptr;
    unsigned count = 0;
    if (XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count) == 0) {
        return None;
    }
    const std::unique_ptr<::Window, XFreeDeleter> holder(children);
    for (unsigned i = 0; i < count; ++i) {
        if (isOwnedBy(display, children[i], pid, dialog) && viewable(display, children[i])) {
            return children[i];
        }
    }
    return None;
}

} // namespace

XWindow waitForBoxOf(Display* display, pid_t pid, std::chrono::milliseconds wait) {
    const IgnoredErrors errors(display);
    const auto deadline = std::chrono::steady_clock::now() + wait;
    while (std::chrono::steady_clock::now() < deadline) {
        const ::Window window = findOwnedWindow(display, pid, true);
        if (window != None && drawn(grabWindow(display, window))) {
            return window;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return None;
}

XWindow waitForWindowOf(Display* display, pid_t pid, std::chrono::milliseconds wait) {
    const IgnoredErrors errors(display);
    const auto deadline = std::chrono::steady_clock::now() + wait;
    while (std::chrono::steady_clock::now() < deadline) {
        if (const ::Window window = findOwnedWindow(display, pid, false); window != None) {
            return window;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return None;
}

std::string windowTitle(Display* display, ::Window window) {
    char* name = nullptr;
    if (XFetchName(display, window, &name) == 0 || name == nullptr) {
        return {};
    }
    const std::unique_ptr<char, XFreeDeleter> holder(name);
    return name;
}

Screenshot grabWindow(Display* display, ::Window window) {
    const IgnoredErrors errors(display);
    XWindowAttributes attributes{};
    if (XGetWindowAttributes(display, window, &attributes) == 0 || attributes.width <= 0 ||
        attributes.height <= 0) {
        return {};
    }
    XImage* image = XGetImage(display, window, 0, 0, static_cast<unsigned>(attributes.width),
                              static_cast<unsigned>(attributes.height), AllPlanes, ZPixmap);
    if (image == nullptr) {
        return {};
    }
    Screenshot shot;
    shot.width = attributes.width;
    shot.height = attributes.height;
    shot.rgba.resize(static_cast<std::size_t>(shot.width) * shot.height * 4);
    // On a true-colour visual of eight bits a channel (Xvfb's 24-bit screens) a pixel holds
    // its colour: read without a request to the server, which a test that watches the window
    // makes many times a second while the server draws the game's frames.
    const int shifts[3] = {channelShift(image->red_mask), channelShift(image->green_mask),
                           channelShift(image->blue_mask)};
    if (attributes.visual != nullptr && attributes.visual->c_class == TrueColor && shifts[0] >= 0 &&
        shifts[1] >= 0 && shifts[2] >= 0) {
        for (int y = 0; y < shot.height; ++y) {
            for (int x = 0; x < shot.width; ++x) {
                const unsigned long pixel = XGetPixel(image, x, y);
                unsigned char* out = &shot.rgba[(static_cast<std::size_t>(y) * shot.width + x) * 4];
                for (int channel = 0; channel < 3; ++channel) {
                    out[channel] = static_cast<unsigned char>(pixel >> shifts[channel]);
                }
                out[3] = 0xFF;
            }
        }
        XDestroyImage(image);
        return shot;
    }
    // The colours of all pixels in one request to the server.
    std::vector<XColor> colours(static_cast<std::size_t>(shot.width) * shot.height);
    for (int y = 0; y < shot.height; ++y) {
        for (int x = 0; x < shot.width; ++x) {
            colours[static_cast<std::size_t>(y) * shot.width + x].pixel = XGetPixel(image, x, y);
        }
    }
    XDestroyImage(image);
    XQueryColors(display, attributes.colormap, colours.data(), static_cast<int>(colours.size()));
    for (std::size_t i = 0; i < colours.size(); ++i) {
        shot.rgba[i * 4] = static_cast<unsigned char>(colours[i].red >> 8);
        shot.rgba[i * 4 + 1] = static_cast<unsigned char>(colours[i].green >> 8);
        shot.rgba[i * 4 + 2] = static_cast<unsigned char>(colours[i].blue >> 8);
        shot.rgba[i * 4 + 3] = 0xFF;
    }
    return shot;
}

bool writeScreenshot(const Screenshot& shot, const std::string& path) {
    std::error_code error;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), error);
    const std::vector<std::uint8_t> pixels(shot.rgba.begin(), shot.rgba.end());
    const std::string png = makePng(shot.width, shot.height, 4, pixels);
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(png.data(), static_cast<std::streamsize>(png.size()));
    return static_cast<bool>(file);
}

bool showsText(Display* display, const Screenshot& shot, const std::string& text) {
    XFontStruct* font = XLoadQueryFont(display, "fixed");
    if (font == nullptr || text.empty()) {
        return false;
    }
    // The text as the font draws it: black on white, on a pixmap of its own.
    const int width = XTextWidth(font, text.data(), static_cast<int>(text.size()));
    const int height = font->ascent + font->descent;
    const int screen = DefaultScreen(display);
    const Pixmap pixmap = XCreatePixmap(display, DefaultRootWindow(display),
                                        static_cast<unsigned>(width), static_cast<unsigned>(height),
                                        static_cast<unsigned>(DefaultDepth(display, screen)));
    GC gc = XCreateGC(display, pixmap, 0, nullptr);
    XSetForeground(display, gc, WhitePixel(display, screen));
    XFillRectangle(display, pixmap, gc, 0, 0, static_cast<unsigned>(width),
                   static_cast<unsigned>(height));
    XSetForeground(display, gc, BlackPixel(display, screen));
    XSetFont(display, gc, font->fid);
    XDrawString(display, pixmap, gc, 0, font->ascent, text.data(), static_cast<int>(text.size()));
    XImage* image = XGetImage(display, pixmap, 0, 0, static_cast<unsigned>(width),
                              static_cast<unsigned>(height), AllPlanes, ZPixmap);
    std::vector<bool> glyphs(static_cast<std::size_t>(width) * height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            glyphs[static_cast<std::size_t>(y) * width + x] =
                XGetPixel(image, x, y) == BlackPixel(display, screen);
        }
    }
    XDestroyImage(image);
    XFreeGC(display, gc);
    XFreePixmap(display, pixmap);
    XFreeFont(display, font);

    for (int top = 0; top + height <= shot.height; ++top) {
        for (int left = 0; left + width <= shot.width; ++left) {
            bool match = true;
            for (int y = 0; match && y < height; ++y) {
                for (int x = 0; match && x < width; ++x) {
                    const unsigned char* pixel =
                        &shot.rgba[(static_cast<std::size_t>(top + y) * shot.width + left + x) * 4];
                    match = dark(pixel) == glyphs[static_cast<std::size_t>(y) * width + x];
                }
            }
            if (match) {
                return true;
            }
        }
    }
    return false;
}

void pressKey(Display* display, ::Window window, unsigned long keysym) {
    XEvent event{};
    event.xkey.display = display;
    event.xkey.window = window;
    event.xkey.root = DefaultRootWindow(display);
    event.xkey.same_screen = True;
    event.xkey.keycode = XKeysymToKeycode(display, keysym);
    event.xkey.time = CurrentTime;
    for (const int type : {KeyPress, KeyRelease}) {
        event.type = type;
        XSendEvent(display, window, True, type == KeyPress ? KeyPressMask : KeyReleaseMask, &event);
    }
    XFlush(display);
}

void click(Display* display, ::Window window, int x, int y) {
    XEvent event{};
    event.xbutton.display = display;
    event.xbutton.window = window;
    event.xbutton.root = DefaultRootWindow(display);
    event.xbutton.same_screen = True;
    event.xbutton.button = Button1;
    event.xbutton.x = x;
    event.xbutton.y = y;
    event.xbutton.time = CurrentTime;
    for (const int type : {ButtonPress, ButtonRelease}) {
        event.type = type;
        XSendEvent(display, window, True, type == ButtonPress ? ButtonPressMask : ButtonReleaseMask,
                   &event);
    }
    XFlush(display);
}

void requestClose(Display* display, ::Window window) {
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(display, window, False, NoEventMask, &event);
    XFlush(display);
}

} // namespace vn::test
