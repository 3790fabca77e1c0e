#pragma once
// Walls built directly in the state, as the model-file reader leaves them: layer
// values as packed runs, layer ends in the capacity layout, sides packed with the wall
// count as leading dimension, no grid and no temperatures yet.
#include <memory>
#include <vector>

#include "core/state.h"

namespace koral::testing {

struct Layer {
    float end;    // outer end of the layer, from side 1 [m]
    float lambda; // conductivity [W/(m K)]
    float a;      // diffusivity [m2/s]
};

struct WallData {
    std::vector<Layer> layers;
    int nwstep = 0;     // 0: chosen by the grid set-up
    float stepm = 1.0f; // grading ratio
    int sides[4] = {1, 1, 1,
                    1}; // box and group of side 1, box or environment box and group of side 2
};

inline std::unique_ptr<State> walls_as_read(const std::vector<WallData> &walls,
                                            float twaldf = 300.0f) {
    auto s = std::make_unique<State>();
    const int nwall = static_cast<int>(walls.size());
    s->NWALL = nwall;
    s->TWALDF = twaldf;
    s->EPSDEG = 0x1p-23f;
    int p = 0;
    for (int w = 1; w <= nwall; ++w) {
        const WallData &data = walls[w - 1];
        s->NWLAYR(w) = static_cast<int>(data.layers.size());
        s->STEPM(w) = data.stepm;
        s->STCOEF(w) = 15000.0f;
        s->NWSTEP(w) = data.nwstep;
        for (int j = 1; j <= s->NWLAYR(w); ++j) {
            const Layer &l = data.layers[j - 1];
            ++p;
            s->WLAMB.place(p) = l.lambda;
            s->AWALL.place(p) = l.a;
            s->DELWAL(w, j) = l.end;
        }
        for (int r = 1; r <= 4; ++r)
            s->MXWALL.place((r - 1) * nwall + w) = data.sides[r - 1];
    }
    if (nwall > 0 && s->NWSTEP(1) == 0)
        for (int w = 1; w <= nwall; ++w)
            s->NWSTEP(w) = 0;
    return s;
}

} // namespace koral::testing
