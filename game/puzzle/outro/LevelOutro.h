#pragma once

#include "engine/vn.h"

#include <array>
#include <functional>
#include <vector>

class Clouds;
class OrbSwarm;

// The pieces of the game scene that the outro of a solved level moves.
struct OutroStage {
    vn::Scene* scene = nullptr;
    vn::Node* output = nullptr;
    std::array<vn::Node*, 6> layers{};
    vn::Sprite* shadowSprite = nullptr;
    vn::Sprite* pictureSprite = nullptr;
    vn::Sprite* textureSprite = nullptr;
    vn::Sprite* lightComposite = nullptr;
    std::array<vn::Sprite*, 3> levelLights{};
    Clouds* clouds = nullptr;
    OrbSwarm* swarm = nullptr;
    const std::vector<vn::Vector2<float>>* points = nullptr;  // the level's picture
    std::vector<vn::Vector2<float>>* outlinePoints = nullptr; // its outline; reordered
    int level = 0;
};

// The outro of a solved level, from the moment the level ends:
//
//   0 s       the view zooms back to 1; the shadows brighten, then settle
//   2.275 s   the light reveal: the picture and the level's lights fade in and breathe,
//             a flash of the level's light grows over the picture while the area in which
//             drifting orbs tremble opens from the picture's size to 0.7125 W (the larger
//             the picture, the faster), orbs over the picture give up their lights, orbs
//             near the picture's points join the screen orbs, the background texture
//             brightens and the clouds thin out
//   2.5 s     the gathering: every screen orb flies to a point of the picture's outline
//             and fades; the screen orbs stop drifting; 1 s later the explosion
//   6 s       onReady: the end screen may come
//
// Everything runs as tweens on the stage's nodes (the breathing until the scene ends).
// Main thread.
void playLevelOutro(const OutroStage& stage, std::function<void()> onReady);

// The light reveal on its own.
void revealLevelLights(const OutroStage& stage);

// The gathering on its own: points are not reused until fewer than two are left. Without
// outline points nothing gathers (the orbs stay where they are).
void gatherOrbs(const OutroStage& stage);
