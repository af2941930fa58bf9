#include "engine/core/Transformation.h"

namespace vn {

void multiply(Transformation& out, const Transformation& parent, const Transformation& local,
              bool is3D) {
    const float* P = parent.m;
    const float* L = local.m;
    float* o = out.m;

    if (!is3D) {
        o[0] = P[0] * L[0] + P[4] * L[1];
        o[1] = P[1] * L[0] + P[5] * L[1];
        o[2] = 0.0f;
        o[3] = 0.0f;
        o[4] = P[0] * L[4] + P[4] * L[5];
        o[5] = P[1] * L[4] + P[5] * L[5];
        o[6] = 0.0f;
        o[7] = 0.0f;
        o[8] = 0.0f;
        o[9] = 0.0f;
        o[10] = 0.0f;
        o[11] = 0.0f;
        o[12] = P[0] * L[12] + P[4] * L[13] + P[12];
        o[13] = P[1] * L[12] + P[5] * L[13] + P[13];
        o[14] = 0.0f;
        o[15] = 0.0f;
        return;
    }

    // The full product, with local's row 3 taken as (0, 0, 0, 1) and parent's entries
    // 3 and 7 as zero. For scene transformations (row 3 all zero) row 3 stays zero.
    float p[16];
    for (int i = 0; i < 16; ++i) {
        p[i] = P[i];
    }
    p[3] = 0.0f;
    p[7] = 0.0f;
    for (int column = 0; column < 4; ++column) {
        const float l[4] = {L[4 * column], L[4 * column + 1], L[4 * column + 2],
                            column == 3 ? 1.0f : 0.0f};
        for (int row = 0; row < 4; ++row) {
            o[4 * column + row] =
                p[row] * l[0] + p[4 + row] * l[1] + p[8 + row] * l[2] + p[12 + row] * l[3];
        }
    }
}

} // namespace vn
