#pragma once

#include <array>

class Clouds;

namespace vn {
class Node;
class Sprite;
} // namespace vn

// The kinds of scene whose background differs.
enum class BackgroundKind {
    Other,  // any other scene: the scene itself is the background layer
    Puzzle, // the game scene
    Menu,
    Intro,
};

// The nodes a scene's background is made of, written by initializeBackground. All are
// owned by the scene; every pointer may be null until the background is built (and
// those of other kinds stay null).
struct SceneBackground {
    // Set by the scene before initializeBackground.
    BackgroundKind kind = BackgroundKind::Other;
    vn::Node* layer = nullptr; // where the background sprites hang; null: the scene

    vn::Sprite* shadow = nullptr;  // blurs the mask first, then draws the shadow layer
    vn::Sprite* texture = nullptr; // "@Textures/Background.ktx"
    vn::Sprite* picture = nullptr; // the background picture, drawn dark
    Clouds* clouds = nullptr;      // null when there are none
    vn::Node* lights = nullptr;    // "Lights": scenes hang their light sprites here

    // The game scene only; level, board and ending are set by the scene.
    int level = 0;                      // the level number, 1 to 100
    vn::Node* board = nullptr;          // the board node
    vn::Node* ending = nullptr;         // the running chapter ending; null otherwise
    vn::Sprite* boardPicture = nullptr; // a second picture under the board

    // The menu only.
    vn::Sprite* menuLights = nullptr; // "@Lights/Menu.ktx"
    std::array<vn::Node*, 4> menuLayers{};
    vn::Sprite* point = nullptr; // "#Point.png"
};

// A scene with a background of its own derives from this as well as from vn::Scene,
// so that initializeBackground finds its members and its kind.
class BackgroundScene {
public:
    BackgroundScene() = default;
    virtual ~BackgroundScene() = default;
    BackgroundScene(const BackgroundScene&) = delete;
    BackgroundScene& operator=(const BackgroundScene&) = delete;

    SceneBackground background;
};
