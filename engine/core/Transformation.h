#pragma once

#include "engine/core/Vector.h"

namespace vn {

// A 4 x 4 float matrix stored by columns: row r, column c lives at index 4c + r.
//
//   | m0  m4  m8  m12 |
//   | m1  m5  m9  m13 |
//   | m2  m6  m10 m14 |
//   | m3  m7  m11 m15 |   <- row 3 is never used and stays zero
//
// A default transformation is all zeros.
struct Transformation {
    float m[16]{};

    constexpr float& operator[](int index) { return m[index]; }
    constexpr float operator[](int index) const { return m[index]; }
    constexpr bool operator==(const Transformation&) const = default;
};

// out = parent x local. Without is3D only the 2D affine part (entries 0, 1, 4, 5,
// 12, 13) is computed and everything else is zero; with is3D the full product,
// taking local's row 3 as (0, 0, 0, 1) and parent's entries 3 and 7 as zero.
// out may not alias parent or local.
void multiply(Transformation& out, const Transformation& parent, const Transformation& local,
              bool is3D);

// The 2D point p transformed by m; z is 0 unless is3D.
inline void multiply(Vector3<float>& out, const Transformation& m, Vector2<float> p, bool is3D) {
    out.x = m[0] * p.x + m[4] * p.y + m[12];
    out.y = m[1] * p.x + m[5] * p.y + m[13];
    out.z = is3D ? m[2] * p.x + m[6] * p.y + m[14] : 0.0f;
}
[[nodiscard]] inline Vector3<float> multiply(const Transformation& m, Vector2<float> p, bool is3D) {
    Vector3<float> out;
    multiply(out, m, p, is3D);
    return out;
}

} // namespace vn
