#pragma once
// Models built directly in the state, as the model-file reader leaves them.
#include <memory>
#include <utility>
#include <vector>

#include "core/state.h"

namespace koral::testing {

using Pairs = std::vector<std::pair<int, int>>;

// nbox boxes of 1 m3, each holding nitrogen at 1.0 kg/m3 and 300 K, with the reader's
// spray data: an empty spray list and one nozzle in every box.
inline std::unique_ptr<State> small_model(int nbox) {
    auto s = std::make_unique<State>();
    s->NBOX = nbox;
    s->NJSPR = 1;
    for (int i = 1; i <= nbox; ++i) {
        s->ROAR(i) = 1.0f;
        s->T1(i) = 300.0f;
        s->VOL(i) = 1.0f;
        s->NBXSPR(i) = 1;
    }
    return s;
}

// Stores a connection list as the reader does: the from-boxes, then the to-boxes.
template <typename List> void store_pairs(List &list, I4 &count, const Pairs &pairs) {
    count = static_cast<I4>(pairs.size());
    for (int k = 1; k <= count; ++k) {
        list.place(k) = pairs[k - 1].first;
        list.place(count + k) = pairs[k - 1].second;
    }
}

} // namespace koral::testing
