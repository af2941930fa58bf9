#include "platform/linux/X11Box.h"

#include "engine/core/CloseRequest.h"
#include "platform/posix/CloseRequest.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <memory>

namespace platform::linux {

namespace {

// Layout, in pixels:
//
//   +--------------------------------------------+
//   |  margin                                    |
//   |  (icon)  gap  text line                    |
//   |               text line ...                |
//   |                                            |
//   |                                [   OK   ]  |
//   |  margin                                    |
//   +--------------------------------------------+
constexpr int margin = 20;
constexpr int iconSize = 32;
constexpr int gap = 16;
constexpr int maxTextWidth = 560;
constexpr int minWidth = 280;
constexpr int buttonWidth = 88;
constexpr int buttonHeight = 28;
constexpr int lineSpacing = 3;

constexpr unsigned long background = 0xF0F0F0;
constexpr unsigned long ink = 0x1A1A1A;
constexpr unsigned long buttonFace = 0xDCDCDC;
constexpr unsigned long buttonEdge = 0x707070;
constexpr unsigned long errorMark = 0xC62828;
constexpr unsigned long informationMark = 0x1E60C8;
constexpr unsigned long markGlyph = 0xFFFFFF;

struct CloseDisplay {
    void operator()(Display* display) const { XCloseDisplay(display); }
};

// Errors of the box's own requests (a focus request the window manager beat us to) are
// no reason to end the process, which Xlib's default handler does.
int ignoreError(Display* /*display*/, XErrorEvent* /*error*/) {
    return 0;
}

class ErrorHandlerScope {
public:
    ErrorHandlerScope() : previous(XSetErrorHandler(ignoreError)) {}
    ~ErrorHandlerScope() { XSetErrorHandler(previous); }
    ErrorHandlerScope(const ErrorHandlerScope&) = delete;
    ErrorHandlerScope& operator=(const ErrorHandlerScope&) = delete;

private:
    int (*previous)(Display*, XErrorEvent*);
};

// A colour of the screen's default colour map; black when none can be had.
unsigned long colour(Display* display, int screen, unsigned long rgb) {
    XColor wanted{};
    wanted.red = static_cast<unsigned short>(((rgb >> 16) & 0xFF) * 257);
    wanted.green = static_cast<unsigned short>(((rgb >> 8) & 0xFF) * 257);
    wanted.blue = static_cast<unsigned short>((rgb & 0xFF) * 257);
    wanted.flags = DoRed | DoGreen | DoBlue;
    if (XAllocColor(display, DefaultColormap(display, screen), &wanted) == 0) {
        return BlackPixel(display, screen);
    }
    return wanted.pixel;
}

struct Rectangle {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;

    [[nodiscard]] bool contains(int px, int py) const {
        return px >= x && px < x + width && py >= y && py < y + height;
    }
};

struct Layout {
    std::vector<std::string> lines;
    int width = 0;
    int height = 0;
    int textX = 0;
    int textY = 0; // baseline of the first line
    int lineHeight = 0;
    Rectangle icon;
    Rectangle button;
};

Layout layOut(XFontStruct* font, const std::string& message) {
    Layout layout;
    const auto measure = [font](std::string_view text) {
        return XTextWidth(font, text.data(), static_cast<int>(text.size()));
    };
    layout.lines = wrapText(message, maxTextWidth, measure);
    layout.lineHeight = font->ascent + font->descent + lineSpacing;
    int textWidth = 0;
    for (const std::string& line : layout.lines) {
        textWidth = std::max(textWidth, measure(line));
    }
    const int textHeight = static_cast<int>(layout.lines.size()) * layout.lineHeight;
    layout.icon = {margin, margin, iconSize, iconSize};
    layout.textX = margin + iconSize + gap;
    // The first line centred on the icon when the text is short, else at the top.
    layout.textY = margin + std::max(0, (iconSize - textHeight) / 2) + font->ascent;
    layout.width = std::max(minWidth, layout.textX + textWidth + margin);
    const int bodyHeight = std::max(iconSize, textHeight);
    layout.button = {layout.width - margin - buttonWidth, margin + bodyHeight + gap, buttonWidth,
                     buttonHeight};
    layout.height = layout.button.y + buttonHeight + margin;
    return layout;
}

struct Palette {
    unsigned long background;
    unsigned long ink;
    unsigned long buttonFace;
    unsigned long buttonEdge;
    unsigned long mark;
    unsigned long markGlyph;
};

void draw(Display* display, ::Window window, GC gc, XFontStruct* font, const Layout& layout,
          const Palette& palette, BoxIcon icon) {
    XSetForeground(display, gc, palette.background);
    XFillRectangle(display, window, gc, 0, 0, static_cast<unsigned>(layout.width),
                   static_cast<unsigned>(layout.height));

    // A round mark with "!" (error) or "i" (information), drawn as shapes so that it
    // does not depend on the font's size.
    const Rectangle& mark = layout.icon;
    XSetForeground(display, gc, palette.mark);
    XFillArc(display, window, gc, mark.x, mark.y, iconSize, iconSize, 0, 360 * 64);
    XSetForeground(display, gc, palette.markGlyph);
    const int centre = mark.x + iconSize / 2 - 2;
    if (icon == BoxIcon::Error) {
        XFillRectangle(display, window, gc, centre, mark.y + 7, 4, 12);
        XFillRectangle(display, window, gc, centre, mark.y + 22, 4, 4);
    } else {
        XFillRectangle(display, window, gc, centre, mark.y + 6, 4, 4);
        XFillRectangle(display, window, gc, centre, mark.y + 13, 4, 13);
    }

    XSetForeground(display, gc, palette.ink);
    int baseline = layout.textY;
    for (const std::string& line : layout.lines) {
        XDrawString(display, window, gc, layout.textX, baseline, line.data(),
                    static_cast<int>(line.size()));
        baseline += layout.lineHeight;
    }

    const Rectangle& button = layout.button;
    XSetForeground(display, gc, palette.buttonFace);
    XFillRectangle(display, window, gc, button.x, button.y, static_cast<unsigned>(button.width),
                   static_cast<unsigned>(button.height));
    XSetForeground(display, gc, palette.buttonEdge);
    XDrawRectangle(display, window, gc, button.x, button.y, static_cast<unsigned>(button.width - 1),
                   static_cast<unsigned>(button.height - 1));
    XSetForeground(display, gc, palette.ink);
    const char label[] = "OK";
    const int labelWidth = XTextWidth(font, label, 2);
    XDrawString(display, window, gc, button.x + (button.width - labelWidth) / 2,
                button.y + (button.height + font->ascent - font->descent) / 2, label, 2);
    XFlush(display);
}

void setProperties(Display* display, ::Window window, const std::string& caption,
                   const Layout& layout, int screen) {
    const std::string latin1 = toLatin1(caption);
    XStoreName(display, window, latin1.c_str());
    const Atom utf8 = XInternAtom(display, "UTF8_STRING", False);
    XChangeProperty(display, window, XInternAtom(display, "_NET_WM_NAME", False), utf8, 8,
                    PropModeReplace, reinterpret_cast<const unsigned char*>(caption.data()),
                    static_cast<int>(caption.size()));

    std::string name = latin1;
    XClassHint classHint{};
    classHint.res_name = name.data();
    classHint.res_class = name.data();
    XSetClassHint(display, window, &classHint);

    // A dialog of fixed size, in the middle of the screen, above other windows.
    std::unique_ptr<XSizeHints, int (*)(void*)> hints(XAllocSizeHints(), XFree);
    if (hints != nullptr) {
        hints->flags = PPosition | PMinSize | PMaxSize;
        hints->x = (DisplayWidth(display, screen) - layout.width) / 2;
        hints->y = (DisplayHeight(display, screen) - layout.height) / 2;
        hints->min_width = hints->max_width = layout.width;
        hints->min_height = hints->max_height = layout.height;
        XSetWMNormalHints(display, window, hints.get());
    }
    const Atom dialog = XInternAtom(display, "_NET_WM_WINDOW_TYPE_DIALOG", False);
    XChangeProperty(display, window, XInternAtom(display, "_NET_WM_WINDOW_TYPE", False), XA_ATOM,
                    32, PropModeReplace, reinterpret_cast<const unsigned char*>(&dialog), 1);
    const Atom above = XInternAtom(display, "_NET_WM_STATE_ABOVE", False);
    XChangeProperty(display, window, XInternAtom(display, "_NET_WM_STATE", False), XA_ATOM, 32,
                    PropModeReplace, reinterpret_cast<const unsigned char*>(&above), 1);
    const long pid = static_cast<long>(::getpid());
    XChangeProperty(display, window, XInternAtom(display, "_NET_WM_PID", False), XA_CARDINAL, 32,
                    PropModeReplace, reinterpret_cast<const unsigned char*>(&pid), 1);
}

// The box's next event, waiting for it; false instead once a close of the game is
// requested, which the wait watches beside the server's connection.
bool nextEvent(Display* display, XEvent* event) {
    while (XPending(display) == 0) {
        if (vn::isCloseRequested()) {
            return false;
        }
        pollfd watched[2] = {{ConnectionNumber(display), POLLIN, 0},
                             {platform::posix::closeRequestDescriptor(), POLLIN, 0}};
        if (::poll(watched, 2, -1) < 0 && errno != EINTR) {
            // Without poll, the plain wait of Xlib.
            break;
        }
    }
    XNextEvent(display, event);
    return true;
}

// Waits for the box to be closed, or for a close of the game, which closes it as OK does.
void run(Display* display, ::Window window, GC gc, XFontStruct* font, const Layout& layout,
         const Palette& palette, BoxIcon icon, Atom closeRequest) {
    bool buttonHeld = false;
    for (;;) {
        XEvent event{};
        if (!nextEvent(display, &event)) {
            return;
        }
        switch (event.type) {
        case Expose:
            if (event.xexpose.count == 0) {
                draw(display, window, gc, font, layout, palette, icon);
            }
            break;
        case MapNotify:
            // Without a window manager nobody else gives the box the keyboard.
            XSetInputFocus(display, window, RevertToParent, CurrentTime);
            break;
        case KeyPress: {
            const KeySym key = XLookupKeysym(&event.xkey, 0);
            if (key == XK_Return || key == XK_KP_Enter || key == XK_Escape || key == XK_space) {
                return;
            }
            break;
        }
        case ButtonPress:
            buttonHeld = event.xbutton.button == Button1 &&
                         layout.button.contains(event.xbutton.x, event.xbutton.y);
            break;
        case ButtonRelease:
            if (buttonHeld && event.xbutton.button == Button1 &&
                layout.button.contains(event.xbutton.x, event.xbutton.y)) {
                return;
            }
            buttonHeld = false;
            break;
        case ClientMessage:
            if (static_cast<Atom>(event.xclient.data.l[0]) == closeRequest) {
                return;
            }
            break;
        default:
            break;
        }
    }
}

} // namespace

std::string toLatin1(std::string_view utf8) {
    std::string text;
    text.reserve(utf8.size());
    std::size_t i = 0;
    while (i < utf8.size()) {
        const auto lead = static_cast<unsigned char>(utf8[i]);
        if (lead < 0x80) {
            text += lead == '\t'                                    ? ' '
                    : (lead < 0x20 && lead != '\n') || lead == 0x7F ? '?'
                                                                    : static_cast<char>(lead);
            ++i;
            continue;
        }
        const int extra = lead >= 0xF0 && lead <= 0xF4  ? 3
                          : lead >= 0xE0 && lead < 0xF0 ? 2
                          : lead >= 0xC2 && lead < 0xE0 ? 1
                                                        : 0;
        bool whole = extra > 0 && i + static_cast<std::size_t>(extra) < utf8.size();
        std::uint32_t code = lead & (0x3F >> extra);
        for (int k = 1; whole && k <= extra; ++k) {
            const auto next = static_cast<unsigned char>(utf8[i + static_cast<std::size_t>(k)]);
            whole = (next & 0xC0) == 0x80;
            code = code << 6 | (next & 0x3F);
        }
        if (!whole) {
            text += '?';
            ++i;
            continue;
        }
        // The C1 controls have no glyphs.
        text += code >= 0xA0 && code <= 0xFF ? static_cast<char>(code) : '?';
        i += static_cast<std::size_t>(extra) + 1;
    }
    return text;
}

std::vector<std::string> wrapText(std::string_view text, int width,
                                  const std::function<int(std::string_view)>& measure) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = std::min(text.find('\n', start), text.size());
        const std::string_view paragraph = text.substr(start, end - start);
        std::string line;
        std::size_t at = 0;
        while (at < paragraph.size()) {
            const std::size_t wordEnd = std::min(paragraph.find(' ', at), paragraph.size());
            std::string word(paragraph.substr(at, wordEnd - at));
            at = wordEnd + 1;
            if (word.empty()) {
                continue;
            }
            const std::string joined = line.empty() ? word : line + ' ' + word;
            if (measure(joined) <= width) {
                line = joined;
                continue;
            }
            if (!line.empty()) {
                lines.push_back(line);
            }
            // A word wider than a line (a long path) goes on in pieces, each as long as fits.
            while (word.size() > 1 && measure(word) > width) {
                std::size_t fits = 1;
                while (fits < word.size() &&
                       measure(std::string_view(word).substr(0, fits + 1)) <= width) {
                    ++fits;
                }
                lines.push_back(word.substr(0, fits));
                word.erase(0, fits);
            }
            line = word;
        }
        lines.push_back(line);
        if (end == text.size()) {
            break;
        }
        start = end + 1;
    }
    while (!lines.empty() && lines.back().empty()) {
        lines.pop_back();
    }
    return lines;
}

bool showX11Box(BoxIcon icon, const std::string& caption, const std::string& message) {
    const std::unique_ptr<Display, CloseDisplay> connection(XOpenDisplay(nullptr));
    if (connection == nullptr) {
        return false;
    }
    Display* display = connection.get();
    const ErrorHandlerScope errors;
    XFontStruct* font = XLoadQueryFont(display, "fixed");
    if (font == nullptr) {
        return false;
    }
    const int screen = DefaultScreen(display);
    const Layout layout = layOut(font, toLatin1(message));
    const Palette palette = {
        colour(display, screen, background),
        colour(display, screen, ink),
        colour(display, screen, buttonFace),
        colour(display, screen, buttonEdge),
        colour(display, screen, icon == BoxIcon::Error ? errorMark : informationMark),
        colour(display, screen, markGlyph)};

    XSetWindowAttributes attributes{};
    attributes.background_pixel = palette.background;
    attributes.event_mask =
        ExposureMask | KeyPressMask | ButtonPressMask | ButtonReleaseMask | StructureNotifyMask;
    const ::Window window = XCreateWindow(
        display, RootWindow(display, screen), (DisplayWidth(display, screen) - layout.width) / 2,
        (DisplayHeight(display, screen) - layout.height) / 2, static_cast<unsigned>(layout.width),
        static_cast<unsigned>(layout.height), 0, CopyFromParent, InputOutput, CopyFromParent,
        CWBackPixel | CWEventMask, &attributes);
    setProperties(display, window, caption, layout, screen);
    Atom closeRequest = XInternAtom(display, "WM_DELETE_WINDOW", False);
    XSetWMProtocols(display, window, &closeRequest, 1);

    GC gc = XCreateGC(display, window, 0, nullptr);
    XSetFont(display, gc, font->fid);
    XMapRaised(display, window);
    run(display, window, gc, font, layout, palette, icon, closeRequest);

    XFreeGC(display, gc);
    XDestroyWindow(display, window);
    XFreeFont(display, font);
    XSync(display, False);
    return true;
}

} // namespace platform::linux
