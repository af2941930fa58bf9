#pragma once

#include "engine/vn.h"

// Sets the "curve" of a chromatic aberration program: how steeply the colour split grows
// towards the view's edges (exponent) and how far it reaches (strength). Nothing without
// a program.
inline void setAberrationCurve(vn::Shader::Program* program, float exponent, float strength) {
    if (program != nullptr) {
        program->setUniform("curve", vn::Vector2<float>{exponent, strength});
    }
}
