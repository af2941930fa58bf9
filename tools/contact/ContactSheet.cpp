// draw-contact-sheet: one picture of the game's content, for people to review its look.
//
//   draw-contact-sheet ARCHIVE OUTPUT.png [STICKERS.png]
//
// Reads the packed archive as the game does (unscrambled, through the engine's archive
// reader, sheet and image decoders) and draws every sprite-sheet frame, a board of blocks as
// the puzzle shows it (with a grey-scale copy: the kinds must differ without colour), the
// menu rows and a tooltip put together from their pieces, a sample of pictures with their
// light and point sets, the logo, a line in each font, the splash logos as the first scene
// shows them, the intro's light points, glow and curtain, and the chapter endings' lights.
// Colours are mixed in linear light and encoded as sRGB, as the game's render targets and
// back buffer do. STICKERS.png, when given, gets the page of the album's stickers
// (StickerPage.h).

#include "engine/assets/Archive.h"
#include "engine/assets/Crypt.h"
#include "engine/assets/detail/SpriteSheet.h"
#include "game/shell/Scrambler.h"
#include "game/shell/Texts.h"
#include "tools/common/Files.h"
#include "tools/contact/ArchiveEntries.h"
#include "tools/contact/Canvas.h"
#include "tools/contact/StickerPage.h"
#include "tools/contact/TextPainter.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <iostream>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using tools::Canvas;
using tools::entry;
using tools::Linear;
using tools::Source;
using tools::texture;

const Linear white{1, 1, 1};
const Linear black{0, 0, 0};
const Linear ground{0.010f, 0.012f, 0.020f};
const Linear caption{0.55f, 0.58f, 0.68f};
// A level colour as the game picks them (hue 200, saturation 0.85, value 1), as bytes taken
// for linear values the way vertex colours are.
const Linear levelColor{38 / 255.0f, 179 / 255.0f, 1.0f};

struct Frame {
    const Source* sheet = nullptr;
    vn::Rect<int> rect;
};

// The three sheets and their frames by name ("#Block.png").
class Frames {
public:
    // The three sheets every scene uses, listed in `names`, and the splash logos' sheet.
    Frames() {
        const char* sheetNames[] = {"@Textures/Textures.1", "@Textures/Textures.2",
                                    "@Textures/Textures.3", "@Textures/Logos"};
        for (const char* name : sheetNames) {
            sheets.push_back(texture(std::string(name) + ".ktx"));
        }
        for (std::size_t i = 0; i < sheets.size(); ++i) {
            const std::string json = entry(std::string(sheetNames[i]) + ".json");
            const vn::detail::SpriteSheet sheet =
                vn::detail::parseSpriteSheet(json.data(), json.size());
            for (const vn::detail::SheetFrame& frame : sheet.frames) {
                byName[frame.name] = {&sheets[i], frame.rect};
                if (i < 3) {
                    names.push_back(frame.name);
                }
            }
        }
    }

    [[nodiscard]] const Frame& get(const std::string& name) const {
        const auto found = byName.find(name);
        if (found == byName.end()) {
            throw std::runtime_error("no sheet has the frame " + name);
        }
        return found->second;
    }

    // Draws a frame as a sprite: its anchor (ax, ay) at (x, y), scaled (negative mirrors).
    void draw(Canvas& canvas, const std::string& name, float x, float y, float scaleX, float scaleY,
              Linear tint = white, float opacity = 1.0f, bool additive = false, float ax = 0.5f,
              float ay = 0.5f) const {
        const Frame& f = get(name);
        const float w = static_cast<float>(f.rect.width);
        const float h = static_cast<float>(f.rect.height);
        const float left = x + std::min(-ax * w * scaleX, (1 - ax) * w * scaleX);
        const float top = y + std::min(-ay * h * scaleY, (1 - ay) * h * scaleY);
        canvas.drawStretched(*f.sheet, f.rect.x, f.rect.y, f.rect.width, f.rect.height, left, top,
                             scaleX, scaleY, tint, opacity, additive);
    }

    std::vector<std::string> names; // sheet 1, 2, 3, each in file order

private:
    std::vector<Source> sheets;
    std::map<std::string, Frame> byName;
};

bool drawnBlack(const std::string& name) {
    return name.rfind("#Tooltip", 0) == 0 || name == "#Corners.png";
}

// Every frame, in a row of tiles that wraps; returns the y below them.
int drawAllFrames(Canvas& canvas, const Frames& frames, tools::TextPainter& text, int y) {
    int x = 40;
    int rowHeight = 0;
    for (const std::string& name : frames.names) {
        const vn::Rect<int> r = frames.get(name).rect;
        // Small frames drawn twice as large, the largest shrunk to a quarter.
        const int longest = std::max(r.width, r.height);
        const float scale = longest <= 40 ? 2.0f : longest > 600 ? 0.25f : 1.0f;
        // Stretch one-pixel frames as the game does, so that their profile shows.
        const float scaleX = r.width < 4 ? 48.0f / r.width : scale;
        const float scaleY = r.height < 4 ? 48.0f / r.height : scale;
        const int w = static_cast<int>(r.width * scaleX);
        const int h = static_cast<int>(r.height * scaleY);
        const int tile = std::max(w, 110);
        if (x + tile > canvas.width() - 40) {
            x = 40;
            y += rowHeight + 36;
            rowHeight = 0;
        }
        if (drawnBlack(name)) {
            canvas.fill(x, y, w, h, {0.30f, 0.32f, 0.40f});
        }
        frames.draw(canvas, name, static_cast<float>(x), static_cast<float>(y), scaleX, scaleY,
                    drawnBlack(name) ? black : white, 1.0f, false, 0.0f, 0.0f);
        const std::string label = name.substr(1, name.size() - 5);
        text.draw(canvas, scale < 1.0f ? label + " (1/4)" : label, x, y + h + 18, 15, caption);
        x += tile + 24;
        rowHeight = std::max(rowHeight, h);
    }
    return y + rowHeight + 60;
}

enum Kind { Normal, Charged, Directional, Explosive, Special, Square, Ghost };

// A board as the puzzle shows it, over a background of the level's picture.
void drawBoard(Canvas& canvas, const Frames& frames, const Source& background,
               const Source& picture, int left, int top, int width, int height) {
    // The grey ground, tinted and darkened as the colour grading leaves it, then the picture
    // drawn dark, the clouds and the edge vignettes.
    const Linear dim{levelColor.r * 0.16f + 0.03f, levelColor.g * 0.16f + 0.03f,
                     levelColor.b * 0.16f + 0.03f};
    canvas.drawStretched(background, 0, 0, background.width, background.height,
                         static_cast<float>(left), static_cast<float>(top),
                         static_cast<float>(width) / background.width,
                         static_cast<float>(height) / background.height, dim);
    const float pictureScale = 0.55f;
    canvas.draw(picture, 0, 0, picture.width, picture.height,
                left + (width - picture.width * pictureScale) / 2,
                top + (height - picture.height * pictureScale) / 2, pictureScale, black, 0.35f);
    frames.draw(canvas, "#Clouds.png", left + width / 2.0f, top + height / 2.0f, width / 512.0f,
                width / 512.0f, levelColor, 0.12f, true);
    frames.draw(canvas, "#Corners.png", static_cast<float>(left), top + height / 2.0f, 1.0f,
                height / 544.0f, black, 1.0f, false, 0.0f, 0.5f);
    frames.draw(canvas, "#Corners.png", static_cast<float>(left + width), top + height / 2.0f,
                -1.0f, height / 544.0f, black, 1.0f, false, 0.0f, 0.5f);

    const Kind kinds[3][5] = {{Normal, Charged, Directional, Normal, Explosive},
                              {Charged, Ghost, Special, Charged, Normal},
                              {Square, Normal, Charged, Ghost, Charged}};
    const float cell = 97.0f;
    const float scale = 0.925f;
    const float x0 = left + width / 2.0f - 2 * cell;
    const float y0 = top + height / 2.0f - cell;
    const auto centre = [&](int c, int r) { return std::pair{x0 + c * cell, y0 + r * cell}; };
    // The artifact lies behind its block.
    const auto [ax, ay] = centre(3, 0);
    frames.draw(canvas, "#Collectable.png", ax, ay, scale, scale, white, 0.275f);
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 5; ++c) {
            const auto [x, y] = centre(c, r);
            const Kind kind = kinds[r][c];
            frames.draw(canvas, kind == Ghost ? "#Ghost.png" : "#Block.png", x, y, scale, scale,
                        kind == Charged ? levelColor : white);
            const char* icons[] = {nullptr,          nullptr,        "#Directional.png",
                                   "#Explosive.png", "#Special.png", "#Square.png",
                                   nullptr};
            if (icons[kind] != nullptr) {
                frames.draw(canvas, icons[kind], x, y, scale, scale);
            }
        }
    }
    // The star on a charged block, the selection on another, the hint around a third.
    const auto [sx, sy] = centre(1, 0);
    frames.draw(canvas, "#Star.png", sx, sy, scale, scale);
    const auto [fx, fy] = centre(2, 2);
    frames.draw(canvas, "#Selection.png", fx, fy, scale, scale, levelColor, 0.45f, true);
    const auto [hx, hy] = centre(0, 1);
    const char* corners[] = {"#HintTopLeft.png", "#HintTopRight.png", "#HintBottomRight.png",
                             "#HintBottomLeft.png"};
    const float offsets[4][2] = {{-40, -40}, {40, -40}, {40, 40}, {-40, 40}};
    for (int i = 0; i < 4; ++i) {
        frames.draw(canvas, corners[i], hx + offsets[i][0], hy + offsets[i][1], 1.0f, 1.0f);
    }
    // Orbs drifting around the board, with their glow.
    std::uint32_t seed = 7;
    const auto next = [&] {
        seed = seed * 1664525u + 1013904223u;
        return static_cast<float>(seed >> 8) / 16777216.0f;
    };
    for (int i = 0; i < 40; ++i) {
        const float x = left + 30 + next() * (width - 60.0f);
        const float y = top + 30 + next() * (height - 60.0f);
        const float mix = next() * 0.75f;
        const Linear orb{levelColor.r + (1 - levelColor.r) * mix,
                         levelColor.g + (1 - levelColor.g) * mix,
                         levelColor.b + (1 - levelColor.b) * mix};
        frames.draw(canvas, "#ParticleLight.png", x, y, 1.0f, 1.0f, orb, 0.18f, true);
        frames.draw(canvas, "#Particle.png", x, y, 1.0f, 1.0f, orb, 1.0f, true);
    }
}

// A tooltip put together from its pieces as the bubble does it (no arrow, no tab).
void drawTooltip(Canvas& canvas, const Frames& frames, tools::TextPainter& text, float cx, float cy,
                 const std::string& line) {
    const float hw = 300.0f, hh = 30.0f, c = 14.0f;
    frames.draw(canvas, "#Point.png", cx - hw - 2, cy, 2 * hw + 2, 2 * hh, black, 0.8375f, false,
                0.0f, 0.5f);
    const struct {
        const char* frame;
        float x, y, sx, sy, ax, ay;
    } pieces[] = {
        {"#TooltipTop.png", -hw + c, -hh, 1, 1, 1, 1},
        {"#TooltipTop.png", hw - c, -hh, -1, 1, 1, 1},
        {"#TooltipTop.png", hw - c, hh, -1, -1, 1, 1},
        {"#TooltipTop.png", -hw + c, hh, 1, -1, 1, 1},
        {"#TooltipLeft.png", -hw, -hh + c, 1, 1, 1, 1},
        {"#TooltipLeft.png", -hw, hh - c, 1, -1, 1, 1},
        {"#TooltipLeft.png", hw, hh - c, -1, -1, 1, 1},
        {"#TooltipLeft.png", hw, -hh + c, -1, 1, 1, 1},
        {"#Tooltip.png", -hw + c, -hh, 2 * (hw - c), 1, 0, 1},
        {"#TooltipRotated.png", hw, -hh + c, 1, 2 * (hh - c), 0, 0},
        {"#TooltipRotated.png", -hw, -hh + c, -1, 2 * (hh - c), 0, 0},
        {"#Tooltip.png", -hw + c, hh, 2 * (hw - c), -1, 0, 1},
    };
    for (const auto& p : pieces) {
        frames.draw(canvas, p.frame, cx + p.x, cy + p.y, p.sx, p.sy, black, 1.0f, false, p.ax,
                    p.ay);
    }
    text.draw(canvas, line, static_cast<int>(cx - hw + 24), static_cast<int>(cy + 9), 26, white);
}

// Menu rows with their side frames, the HUD and the pointer.
void drawInterface(Canvas& canvas, const Frames& frames, tools::TextPainter& text, int top) {
    // The panel behind a page, with its edges.
    const float panelX = 250.0f, panelWidth = 380.0f, panelTop = static_cast<float>(top);
    const float panelHeight = 300.0f;
    frames.draw(canvas, "#Point.png", panelX, panelTop, panelWidth, panelHeight, black, 0.75f,
                false, 0.5f, 0.0f);
    frames.draw(canvas, "#SubmenuCorner.png", panelX - panelWidth / 2 - 24 + 48, panelTop, -1.0f,
                panelHeight, white, 1.0f, false, 0.0f, 0.0f);
    frames.draw(canvas, "#SubmenuCorner.png", panelX + panelWidth / 2 - 24, panelTop, 1.0f,
                panelHeight, white, 1.0f, false, 0.0f, 0.0f);
    const struct {
        const char* label;
        const char* left;
        const char* right;
        Linear color;
    } rows[] = {{"Continue", "#Box.png", "#Box.png", white},
                {"Blackberry", "#ButtonStar.png", "#ButtonStar.png", {0.87f, 0.75f, 0.02f}},
                {"Normal", "#ArrowLeft.png", "#ArrowRight.png", white},
                {"Back", nullptr, nullptr, {0.30f, 0.30f, 0.30f}}};
    float y = panelTop + 60;
    for (const auto& row : rows) {
        const int end = text.draw(canvas, row.label, 0, -1000, 28, white); // measure only
        const float half = end / 2.0f;
        text.draw(canvas, row.label, static_cast<int>(panelX - half), static_cast<int>(y + 10), 28,
                  row.color);
        if (row.left != nullptr) {
            frames.draw(canvas, row.left, panelX - half - 18 - 12, y, 1, 1, row.color);
            frames.draw(canvas, row.right, panelX + half + 18 + 12, y, 1, 1, row.color);
        }
        y += 58;
    }
    // The HUD: the progress bar (fill under the track), the counter, undo and pause.
    const float barX = 900, barY = panelTop + 60;
    frames.draw(canvas, "#Point.png", barX - 175, barY, 350, 3, black, 1, false, 0, 1);
    frames.draw(canvas, "#Bar.png", barX - 175, barY, 350 * 0.6f, 1, levelColor, 1, false, 0, 1);
    frames.draw(canvas, "#Bar.png", barX - 175, barY, 350, 1, white, 1, false, 0, 1);
    text.draw(canvas, "9 / 15", static_cast<int>(barX - 30), static_cast<int>(barY + 40), 28,
              white);
    frames.draw(canvas, "#Undo.png", barX + 300, barY, 1, 1, white, 0.6f);
    frames.draw(canvas, "#Pause.png", barX + 340, barY, 1, 1, white, 0.25f);
    // The three pointers, at their own sizes, with their shadow.
    float px = 1400;
    for (const char* cursor : {"#Cursor.png", "#Cursor1-5x.png", "#Cursor2x.png"}) {
        frames.draw(canvas, cursor, px + 2, barY - 20 + 2, 1, 1, black, 0.25f, false, 0, 0);
        frames.draw(canvas, cursor, px, barY - 20, 1, 1, white, 1, false, 0, 0);
        px += 80;
    }
    drawTooltip(canvas, frames, text, 1150, panelTop + 200,
                "Here you can find your current progress and the goal.");
}

struct Points {
    int width = 0, height = 0;
    std::vector<std::pair<int, int>> xy;
};

Points readPoints(const std::string& name) {
    const std::string bytes = entry(name);
    Points points;
    std::vector<std::int32_t> values(bytes.size() / 4);
    std::memcpy(values.data(), bytes.data(), values.size() * 4);
    if (values.size() < 2) {
        throw std::runtime_error(name + " is shorter than its header");
    }
    points.width = values[0];
    points.height = values[1];
    for (std::size_t i = 2; i + 1 < values.size(); i += 2) {
        points.xy.emplace_back(values[i], values[i + 1]);
    }
    return points;
}

// A sample of pictures: the light in the level colour, the silhouette, and its point sets
// (orbs over the area, white along the outline).
void drawPictures(Canvas& canvas, const Frames& frames, tools::TextPainter& text, int top) {
    const char* sample[] = {"Menu", "2", "18", "32", "51", "69", "88", "96"};
    const float scale = 0.2f;
    float x = 40;
    for (const char* name : sample) {
        const Source light = texture(std::string("@Lights/") + name + ".ktx");
        const Source picture = texture(std::string("@Backgrounds/") + name + ".ktx");
        const float w = picture.width * scale, h = picture.height * scale;
        canvas.fill(static_cast<int>(x), top, static_cast<int>(w), static_cast<int>(h),
                    {0.02f, 0.022f, 0.03f});
        const float lightScale = w / light.width;
        canvas.draw(light, 0, 0, light.width, light.height, x, static_cast<float>(top), lightScale,
                    levelColor, 0.5f, true);
        canvas.draw(picture, 0, 0, picture.width, picture.height, x, static_cast<float>(top), scale,
                    {0.05f, 0.06f, 0.09f}, 0.85f);
        for (const char* set : {"Points/", "Points/Outline/"}) {
            const Points points = readPoints(set + std::string(name));
            const bool outline = set[6] == '/';
            for (const auto& [px, py] : points.xy) {
                frames.draw(canvas, "#Particle.png", x + px * scale,
                            top + (points.height - 1 - py) * scale, outline ? 0.2f : 0.12f,
                            outline ? 0.2f : 0.12f, outline ? white : levelColor,
                            outline ? 0.7f : 0.35f, true);
            }
        }
        text.draw(canvas, name, static_cast<int>(x), static_cast<int>(top + h + 18), 15, caption);
        x += w + 20;
    }
}

// Uniform numbers in [0, 1) from a fixed seed, the same on every run.
class Random {
public:
    explicit Random(std::uint32_t seed) : state(seed) {}
    float operator()() {
        state = state * 1664525u + 1013904223u;
        return static_cast<float>(state >> 8) / 16777216.0f;
    }

private:
    std::uint32_t state;
};

// The intro's colour, (0, 128, 255) as bytes taken for linear values, mixed into white.
Linear introTint(float amount) {
    const Linear intro{0.0f, 128 / 255.0f, 1.0f};
    return {1 + (intro.r - 1) * amount, 1 + (intro.g - 1) * amount, 1 + (intro.b - 1) * amount};
}

// A point set drawn as the intro draws it: one additive "#IntroParticle.png" per point,
// its scale drawn between smallest and largest, the set scaled by `scale` and centred on
// (cx, cy).
void drawParticles(Canvas& canvas, const Frames& frames, const Points& points, float scale,
                   float cx, float cy, float smallest, float largest, float tint, Random& random) {
    for (const auto& [px, py] : points.xy) {
        const float size = smallest + (largest - smallest) * random();
        const float x = cx + (px - points.width / 2.0f) * scale;
        const float y = cy + (points.height - 1 - py - points.height / 2.0f) * scale;
        frames.draw(canvas, "#IntroParticle.png", x, y, size, size,
                    introTint(tint * (0.4f + 0.6f * random())), 1.0f, true);
    }
}

// The first scene's logos as a 1920-pixel-wide screen shows them (the scene scales them
// by the viewport's width / 1920): the studio's alone, then the engine's and the sound
// layer's side by side, 0.1125 of the width apart, both anchored at their left middle.
int drawSplashLogos(Canvas& canvas, const Frames& frames, tools::TextPainter& text, int y) {
    const int teamHeight = 580;
    canvas.fill(0, y, canvas.width(), teamHeight, black);
    frames.draw(canvas, "#TeamLogo.png", canvas.width() / 2.0f, y + teamHeight / 2.0f, 1, 1);
    text.draw(canvas, "TeamLogo, as the splash screen shows it at 1920 x 1080", 40,
              y + teamHeight - 16, 15, caption);
    y += teamHeight + 8;

    const int pairHeight = 320;
    canvas.fill(0, y, canvas.width(), pairHeight, black);
    const vn::Rect<int> engine = frames.get("#EngineLogo.png").rect;
    const vn::Rect<int> sound = frames.get("#FMOD.png").rect;
    const float gap = canvas.width() * 0.1125f;
    const float total = static_cast<float>(engine.width + sound.width) + gap;
    const float cx = canvas.width() / 2.0f, cy = y + pairHeight / 2.0f;
    frames.draw(canvas, "#EngineLogo.png", cx - total / 2, cy, 1, 1, white, 1, false, 0, 0.5f);
    frames.draw(canvas, "#FMOD.png", cx + engine.width - total / 2 + gap, cy, 1, 1, white, 1,
                false, 0, 0.5f);
    text.draw(canvas, "EngineLogo and FMOD (the sound layer's mark), side by side as shown", 40,
              y + pairHeight - 16, 15, caption);
    return y + pairHeight + 8;
}

// The intro at 1920 x 1080: the logo drawn by its light points; the menu's picture
// gathered from light points, part-tinted; the glow at its full size, tinted; and the
// black curtain sliding off the logo, its soft edge made by "@Textures/Gradient.ktx".
int drawIntro(Canvas& canvas, const Frames& frames, tools::TextPainter& text, int y) {
    Random random(1458979875u);
    const int logoHeight = 460;
    canvas.fill(0, y, canvas.width(), logoHeight, black);
    drawParticles(canvas, frames, readPoints("Points/Logo"), 1.0f, canvas.width() / 2.0f,
                  y + logoHeight / 2.0f, 0.5f, 1.0f, 0.0f, random);
    text.draw(canvas, "the logo in IntroParticle light points (Points/Logo)", 40,
              y + logoHeight - 16, 15, caption);
    y += logoHeight + 8;

    const int pictureWidth = 1240, height = 940;
    canvas.fill(0, y, pictureWidth, height, black);
    drawParticles(canvas, frames, readPoints("Points/Menu"), 1.1680723f, pictureWidth / 2.0f,
                  y + height / 2.0f, 0.8f, 1.3f, 0.5f, random);
    text.draw(canvas, "the menu's picture in light points (Points/Menu)", 40, y + height - 16, 15,
              caption);

    const int left = pictureWidth + 8, side = canvas.width() - left;
    canvas.fill(left, y, side, side, black);
    frames.draw(canvas, "#IntroGlow.png", left + side / 2.0f, y + side / 2.0f, 0.625f, 0.625f,
                introTint(0.75f));
    text.draw(canvas, "IntroGlow at 0.625, tinted", left + 16, y + side - 16, 15, caption);

    // The curtain, part of the way across a smaller logo.
    const int curtainTop = y + side + 8, curtainHeight = height - side - 8;
    canvas.fill(left, curtainTop, side, curtainHeight, black);
    const Source logo = texture("@Textures/Logo.ktx");
    const float logoScale = (side - 40.0f) / logo.width;
    canvas.draw(logo, 0, 0, logo.width, logo.height, left + 20.0f,
                curtainTop + (curtainHeight - logo.height * logoScale) / 2, logoScale);
    const Source gradient = texture("@Textures/Gradient.ktx");
    const float edge = left + side * 0.55f; // where the black begins
    canvas.drawStretched(gradient, 0, 0, gradient.width, gradient.height,
                         edge - gradient.width * 0.5f, static_cast<float>(curtainTop), 0.5f,
                         static_cast<float>(curtainHeight) / gradient.height, black);
    canvas.fill(static_cast<int>(edge), curtainTop, left + side - static_cast<int>(edge),
                curtainHeight, black);
    text.draw(canvas, "the curtain's soft edge (Gradient), half size", left + 16,
              curtainTop + curtainHeight - 16, 15, caption);
    return y + height + 40;
}

// The chapter endings' light sheets: a row of each sheet's frames, in the level colour, as
// the ending adds them to its lights.
int drawOutroLights(Canvas& canvas, tools::TextPainter& text, int y) {
    const float scale = 0.4f;
    for (int sheet = 1; sheet <= 5; ++sheet) {
        const std::string name = "@Lights.Outro/" + std::to_string(sheet);
        const Source texels = texture(name + ".ktx");
        const std::string json = entry(name + ".json");
        const vn::detail::SpriteSheet frames =
            vn::detail::parseSpriteSheet(json.data(), json.size());
        if (!frames.error.empty() || frames.frames.empty()) {
            throw std::runtime_error(name + ".json: no frames " + frames.error);
        }
        text.draw(canvas, name.substr(1), 40, y + 16, 15, caption);
        y += 24;
        int rowHeight = 0;
        float x = 40;
        for (const vn::detail::SheetFrame& frame : frames.frames) {
            const vn::Rect<int> r = frame.rect;
            canvas.fill(static_cast<int>(x), y, static_cast<int>(r.width * scale),
                        static_cast<int>(r.height * scale), black);
            canvas.draw(texels, r.x, r.y, r.width, r.height, x, static_cast<float>(y), scale,
                        levelColor, 1.0f, true);
            x += r.width * scale + 4;
            rowHeight = std::max(rowHeight, static_cast<int>(r.height * scale));
        }
        y += rowHeight + 12;
    }
    return y + 40;
}

void run(const std::string& archivePath, const std::string& output,
         const std::string& stickerOutput) {
    std::vector<std::uint8_t> file = tools::readBinaryFile(archivePath);
    scramble(file.data(), file.size());
    vn::setAssetStorageData(std::vector<char>(file.begin(), file.end()));

    const Frames frames;
    tools::TextPainter text(entry("@Fonts/Font.otf"));
    std::string titleBytes = entry("@Fonts/TitleFont.1.vnf");
    vn::crypt(titleBytes.data(), static_cast<unsigned>(titleBytes.size()));
    tools::TextPainter title(std::move(titleBytes));

    Canvas canvas(1920, 5540, ground);
    const Source logo = texture("@Textures/Logo.ktx");
    canvas.draw(logo, 0, 0, logo.width, logo.height, (1920 - logo.width * 0.6f) / 2, 10, 0.6f);

    int y = drawAllFrames(canvas, frames, text, 260);
    const Source background = texture("@Textures/Background.ktx");
    const Source picture = texture("@Backgrounds/32.ktx");
    drawBoard(canvas, frames, background, picture, 40, y, 900, 420);
    canvas.greyCopy(40, y, 900, 420, 980, y);
    text.draw(canvas, "the same board in grey scale", 980, y + 440, 15, caption);
    y += 470;
    drawInterface(canvas, frames, text, y);
    y += 340;
    drawPictures(canvas, frames, text, y);
    y += 250;
    text.draw(canvas, "Příliš žluťoučký kůň úpěl ďábelské ódy · Level completed…", 40, y, 32,
              white);
    text.draw(canvas, "Press \u2DEB to skip   |\u2DE0| Activate   |\u2DE1| Back \u00B7 Undo", 1050,
              y, 32, white);
    title.draw(canvas, "Úroveň dokončena · Chapter 3 · Penguin’s Lair", 40, y + 80, 60, white);
    y += 160;
    y = drawSplashLogos(canvas, frames, text, y);
    y = drawIntro(canvas, frames, text, y);
    drawOutroLights(canvas, text, y);
    canvas.save(output);

    if (!stickerOutput.empty()) {
        Texts texts;
        texts.load(nullptr, 0); // English
        tools::drawStickerPage(text, texts.levelNames, stickerOutput);
    }
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3 && argc != 4) {
        std::cerr << "usage: draw-contact-sheet ARCHIVE OUTPUT.png [STICKERS.png]\n";
        return 2;
    }
    try {
        run(argv[1], argv[2], argc == 4 ? argv[3] : "");
        return 0;
    } catch (const std::exception& error) {
        std::cerr << "draw-contact-sheet: " << error.what() << "\n";
        return 1;
    }
}
