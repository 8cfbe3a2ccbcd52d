#pragma once

#include <array>
#include <cstddef>

#include "engine/core/geometry.h"

namespace testing_support {

// The full colour of each flavour's pictures (the melted candy, the mix, the drink), flavours 1 to 6.
inline constexpr std::array<engine::Color, 6> kFlavourFull{{{0xff, 0x7f, 0xb0, 255},
                                                            {0x8f, 0x52, 0x30, 255},
                                                            {0xff, 0xcf, 0x3f, 255},
                                                            {0x5f, 0xd6, 0xa2, 255},
                                                            {0x62, 0xb2, 0xf7, 255},
                                                            {0xab, 0x7d, 0xf0, 255}}};

// The light colour of each flavour, where its pictures thin out (a candy's glint, a first melt), flavours 1 to 6.
inline constexpr std::array<engine::Color, 6> kFlavourLight{{{255, 196, 218, 255},
                                                             {201, 141, 98, 255},
                                                             {255, 243, 168, 255},
                                                             {201, 247, 222, 255},
                                                             {198, 230, 255, 255},
                                                             {228, 208, 255, 255}}};

// The squared distance between two colours in RGB, alpha left out.
inline int squaredDistance(engine::Color a, engine::Color b) {
    const int dr = a.r - b.r, dg = a.g - b.g, db = a.b - b.b;
    return dr * dr + dg * dg + db * db;
}

// The flavour (1 to 6) whose full colour lies nearest to `c`; on a tie the lower flavour.
inline int nearestFlavour(engine::Color c) {
    int best = 1;
    for (int f = 2; f <= 6; ++f)
        if (squaredDistance(c, kFlavourFull[static_cast<std::size_t>(f - 1)]) <
            squaredDistance(c, kFlavourFull[static_cast<std::size_t>(best - 1)]))
            best = f;
    return best;
}

// The flavour (1 to 6) whose light or full colour lies nearest to `c`; on a tie the lower flavour.
inline int nearestFlavourShade(engine::Color c) {
    const auto nearer = [c](std::size_t f) {
        const int light = squaredDistance(c, kFlavourLight[f]), full = squaredDistance(c, kFlavourFull[f]);
        return light < full ? light : full;
    };
    std::size_t best = 0;
    for (std::size_t f = 1; f < 6; ++f)
        if (nearer(f) < nearer(best)) best = f;
    return static_cast<int>(best) + 1;
}

}  // namespace testing_support
