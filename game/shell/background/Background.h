#pragma once

#include <string>

namespace vn {
class Core;
class RenderTexture;
class Scene;
class Sprite;
} // namespace vn

// The layered, softly lit background that the game scene, the menu and the intro share.
//
// Targets (GameData, made by loadAssets):
//
//   renderTarget4  mask    HalfSquare A8    the picture's mask copies, then the baked mask
//   renderTarget5  blur    HalfSquare A8    the horizontally blurred mask
//   renderTarget2  light   HalfSquare R8    the scene's lights ("Lights" node)
//   renderTarget1  colour  Half      RGBA16 texture + clouds + shadow layer
//   renderTarget3  scene   Full      RGBA16 "Background" (renderTarget1 x 2.0125) + picture
//
// Bake: for three frames after initializeBackground a post-render listener turns the
// mask copies into a twice-blurred mask (frame 1: copies -> mask, mask -> blur
// horizontally, blur -> colour vertically; frame 2: the vertical pass writes back into
// the mask; frame 3: the shadow sprite becomes the slowly turning shadow layer reading
// the frozen mask through "FixedShadows"), then switches the square targets off and
// detaches itself. Main thread.

// Builds the scene's background (see SceneBackground for the members it writes and the
// kind it reads) with the given number of mask copies (every caller passes 3; fewer
// than 2 copies take the first copy's values).
void initializeBackground(vn::Scene* scene, int copies);

// Keeps the textures of one level loaded in the core's asset manager and returns the
// name of its background picture, "@Backgrounds/{name}.ktx" (name "Menu" for level 0,
// the number otherwise): the picture, its blurred copy "@Backgrounds.Blurred/..." and,
// with loadLights, its light "@Lights/...". The textures of the level loaded before are
// removed first; a level already loaded is kept as it is. A negative level removes
// everything loaded and returns "". What is loaded is remembered per asset manager, so
// a new engine pass starts with nothing loaded. Main thread.
std::string loadBackground(int level, vn::Core* core, bool loadLights);

// The two "#Corners.png" edge vignettes, children of scene at zOrder, stored in out[0]
// (left) and out[1] (right, mirrored), tinted a hair towards GameData::color, shown
// when visible, drawn into target (null: the screen).
void addCorners(vn::Scene* scene, int zOrder, vn::Sprite* out[2], bool visible,
                vn::RenderTexture* target);
