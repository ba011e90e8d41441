#pragma once
// The mesh strip the drawing benchmarks draw: the landscape's strip layout (quads in column
// pairs, forward then back) over a grid x grid sampling of 3 sin(0.3 x) cos(0.25 y), scaled so
// that any grid spans the 40 units of the 40 x 40 one.

#include <cmath>
#include <cstdint>
#include <vector>

#include "vellumkit/Types.h"

inline std::vector<vellumkit::POINT3D> MeshStrip(int32_t grid)
{
    using vellumkit::POINT3D;
    const double scale = 40.0 / grid;
    auto height = [scale](int x, int y) { return 3.0 * std::sin(x * scale * 0.3) * std::cos(y * scale * 0.25); };
    auto vertex = [&](int x, int y) { return POINT3D{x * scale, height(x, y), y * scale}; };
    auto quad = [&](std::vector<POINT3D>& out, int c, int r) {
        out.push_back(vertex(c, r));
        out.push_back(vertex(c + 1, r));
        out.push_back(vertex(c + 1, r + 1));
        out.push_back(vertex(c, r + 1));
        out.push_back(vertex(c, r));
    };
    std::vector<POINT3D> strip;
    for (int i = 0; i <= grid - 3; i += 2) {
        for (int r = 0; r <= grid - 2; ++r)
            quad(strip, i, r);
        for (int r = grid - 2; r >= 0; --r)
            quad(strip, i + 1, r);
    }
    return strip;
}
