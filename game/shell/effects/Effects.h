#pragma once

namespace vn {
class Core;
}

// The game's effect shaders: compiled into the program, registered in the core's asset
// manager at every engine pass and linked into named programs:
//
//   program                       fragment shader                        vertex shader
//   "ColoredChromaticAberration"  ColoredChromaticAberrationFragment     ChromaticAberrationVertex
//   "ChromaticAberration"         ChromaticAberrationFragment            ChromaticAberrationVertex
//   "CircleSaturation"            CircleSaturationFragment               DefaultVertex
//   "Lighting"                    LightingFragment                       DefaultVertex
//   "Color"                       ColorFragment                          DefaultVertex
//   "Gamma"                       GammaFragment                          DefaultVertex
//   "Shadows"                     ShadowsFragment                        DefaultVertex
//   "BlurHorizontal", "BlurVertical", "BlurHorizontalFlat", "BlurVerticalFlat",
//   "FixedShadows", "Sticker", "OutroFixedShadows"                       DefaultVertex
//   "Sharpen"                     SharpenFragment                        SharpenVertex
//
// The first seven are kept in GameData (coloredChromaticAberration ... shadows).

// Defines the shared uniforms ("center", "colorCurve", "colorShift", "colorTemp1",
// "colorTemp2", "curve", "properties", "radius"), registers the shaders, links the
// programs (a program already registered is kept as it is), keeps the seven in GameData,
// sets the uniforms that follow from the resolution ("properties" of both aberrations
// (aspect, 1 / height, 2 / length of (aspect, 1)) and of "Lighting" (W / 2, H / 2, 1)),
// adds two states of "OutroFixedShadows" ("properties" all 1: GameData::shadowsOn, all 0:
// shadowsOff) and removes the shader assets again (the programs keep what they need).
// Needs the core's renderer and GameData::resolution. Main thread.
void registerEffects(vn::Core* core);
