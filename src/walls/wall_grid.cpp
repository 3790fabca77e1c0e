#include "walls/wall_grid.h"

#include <cmath>
#include <cstdint>
#include <string>

#include "core/capacities.h"
#include "core/fault.h"
#include "util/extrema.h"
#include "util/relayout.h"
#include "walls/twinit.h"
#include "walls/wall_coefficients.h"

namespace koral {

namespace {

[[noreturn]] void wall_error(std::int32_t w, const std::string &what) {
    throw InputError("wall " + std::to_string(w) + ": " + what);
}

// A step count truncated toward zero from a single-precision value, which must be a
// finite number within the range of a 4-byte integer.
std::int32_t truncated(float x, std::int32_t w) {
    if (!(x >= -2147483648.0f && x < 2147483648.0f))
        wall_error(w, "a layer step count of " + real_text(x) +
                          " is not a finite number of steps; check the layer ends and "
                          "conductivities");
    return static_cast<std::int32_t>(x);
}

// e to the integer power n >= 0 in single precision, by repeated squaring.
float int_power(float e, std::int32_t n) {
    float result = 1.0f;
    float base = e;
    while (n > 0) {
        if (n & 1)
            result *= base;
        base *= base;
        n >>= 1;
    }
    return result;
}

// First layer with the fewest and first layer with the most steps among 1..n.
void fewest_and_most(std::int32_t n, View1<std::int32_t> IWORK, std::int32_t &imin,
                     std::int32_t &imax) {
    std::int32_t vmin = 0, vmax = 0;
    IVMNMX(1, n, IWORK, vmin, imin, vmax, imax);
}

// Raises every layer to at least 3 steps, taking what that needs from rem (the steps
// not yet given to a layer) and, when rem runs out, from the layer with the most steps.
// The counts plus rem keep their sum, so this ends only when that sum allows 3 steps
// per layer; a wall whose sum does not is refused.
void three_step_minimum(std::int32_t MXNODE, std::int32_t w, std::int32_t n,
                        View1<std::int32_t> IWORK, std::int64_t &rem) {
    std::int64_t sum = rem;
    for (std::int32_t j = 1; j <= n; ++j)
        sum += IWORK(j);
    if (sum < 3 * n || sum > MXNODE)
        wall_error(w, std::to_string(sum) + " grid steps cannot give each of its " +
                          std::to_string(n) + " layers at least 3 steps within the " +
                          std::to_string(MXNODE) + " steps a wall holds");
    for (;;) {
        std::int32_t imin = 0, imax = 0;
        fewest_and_most(n, IWORK, imin, imax);
        if (IWORK(imin) >= 3)
            break;
        rem = rem + IWORK(imin) - 3;
        IWORK(imin) = 3;
        if (rem < 0) {
            // Within the integer range: the counts and rem add up to at most MXNODE.
            IWORK(imax) = static_cast<std::int32_t>(IWORK(imax) + rem);
            rem = 0;
        }
    }
}

// Counts the steps of each layer from given node coordinates: the steps up to the node
// that matches the layer's end within EPSDEG.
void counts_from_nodes(std::int32_t MXNODE, View2<double> XWLNOD, std::int32_t w, std::int32_t n,
                       View2<float> DELWAL, View1<std::int32_t> NWSTEP, View2<std::int32_t> LAYSTP,
                       float EPSDEG) {
    if (NWSTEP(w) < 1 || NWSTEP(w) > MXNODE)
        wall_error(w, "given node coordinates need 1 to " + std::to_string(MXNODE) +
                          " grid steps, found " + std::to_string(NWSTEP(w)));
    std::int32_t counter = 0;
    std::int32_t k = 1;
    for (std::int32_t l = 1; l <= NWSTEP(w); ++l) {
        ++counter;
        // Nodes past the last layer end match no layer; the checks of the counts
        // refuse them.
        if (k > n)
            continue;
        const float x = static_cast<float>(XWLNOD(w, l));
        if (std::fabs(x - DELWAL(w, k)) < EPSDEG) {
            LAYSTP(w, k) = counter;
            ++k;
            counter = 0;
        }
    }
}

// Shares the wall's steps among its layers by the quotients of layer end coordinate
// over conductivity: a given total N exactly, otherwise at most MXNODE steps, capped
// through STCOEF; every layer gets at least 3 steps.
void automatic_counts(std::int32_t MXNODE, std::int32_t w, std::int32_t n, View2<float> WLAMB,
                      View2<float> DELWAL, View1<float> STCOEF, View1<std::int32_t> NWSTEP,
                      View2<std::int32_t> LAYSTP, View1<float> FWORK, View1<std::int32_t> IWORK) {
    float S = 0.0f;
    for (std::int32_t j = 1; j <= n; ++j) {
        FWORK(j) = DELWAL(w, j) / WLAMB(w, j);
        S = S + FWORK(j);
    }
    for (std::int32_t j = 1; j <= n; ++j) {
        const float share = FWORK(j) / S;
        if (!std::isfinite(FWORK(j)) || !std::isfinite(S) || !std::isfinite(share))
            wall_error(w, "layer " + std::to_string(j) + " ends at " + real_text(DELWAL(w, j)) +
                              " m with the conductivity " + real_text(WLAMB(w, j)) +
                              " W/(m K); the quotients of layer end over conductivity that "
                              "share out the grid steps are not finite numbers");
    }

    std::int64_t rem = 0;
    if (NWSTEP(w) != 0) {
        const std::int32_t N = NWSTEP(w);
        if (N < 3 * n || N > MXNODE)
            wall_error(w, "a given count of " + std::to_string(N) + " grid steps must lie in " +
                              std::to_string(3 * n) + " to " + std::to_string(MXNODE) +
                              ", at least 3 for each of its " + std::to_string(n) + " layers");
        std::int64_t total = 0;
        for (std::int32_t j = 1; j <= n; ++j) {
            IWORK(j) = truncated((FWORK(j) / S) * static_cast<float>(N), w);
            total += IWORK(j);
        }
        rem = N - total;
        three_step_minimum(MXNODE, w, n, IWORK, rem);
        std::int32_t imin = 0, imax = 0;
        fewest_and_most(n, IWORK, imin, imax);
        IWORK(imin) = static_cast<std::int32_t>(IWORK(imin) + rem);
        for (std::int32_t j = 1; j <= n; ++j)
            LAYSTP(w, j) = IWORK(j);
        return;
    }

    for (std::int32_t j = 1; j <= n; ++j)
        IWORK(j) = truncated((FWORK(j) / S) * static_cast<float>(MXNODE), w);
    std::int32_t imin = 0, m = 0;
    fewest_and_most(n, IWORK, imin, m);

    // The counts stay when G = INT(STCOEF FWORK(m)) / IWORK(m) is at least 1 or not
    // ordered. A product beyond the integer range decides that by its sign alone.
    const float p = STCOEF(w) * FWORK(m);
    bool stay = false;
    float G = 0.0f;
    if (std::isnan(p)) {
        stay = true;
    } else if (p >= -2147483648.0f && p < 2147483648.0f) {
        const std::int32_t g = static_cast<std::int32_t>(p);
        G = static_cast<float>(g) / static_cast<float>(IWORK(m));
        stay = !(G < 1.0f);
    } else {
        stay = IWORK(m) < 0 ? p < 0.0f : p > 0.0f;
        if (!stay)
            wall_error(w, "the step-count coefficient STCOEF = " + real_text(STCOEF(w)) +
                              " gives no usable step count");
    }
    std::int64_t total = MXNODE;
    if (!stay) {
        total = 0;
        for (std::int32_t j = 1; j <= n; ++j) {
            IWORK(j) = truncated(G * static_cast<float>(IWORK(j)), w);
            total += IWORK(j);
        }
    }
    rem = MXNODE - total;
    three_step_minimum(MXNODE, w, n, IWORK, rem);
    std::int32_t sum = 0;
    for (std::int32_t j = 1; j <= n; ++j) {
        LAYSTP(w, j) = IWORK(j);
        sum += IWORK(j);
    }
    NWSTEP(w) = sum;
}

// Every layer of the grid has at least one step, and the layers' steps add up to the
// wall's, at most MXNODE.
void check_counts(std::int32_t MXNODE, std::int32_t w, std::int32_t n, View1<std::int32_t> NWSTEP,
                  View2<std::int32_t> LAYSTP) {
    std::int64_t sum = 0;
    std::string counts;
    for (std::int32_t j = 1; j <= n; ++j) {
        sum += LAYSTP(w, j);
        counts += (j > 1 ? " and " : "") + std::to_string(LAYSTP(w, j));
    }
    bool sound = sum == NWSTEP(w) && NWSTEP(w) >= 1 && NWSTEP(w) <= MXNODE;
    for (std::int32_t j = 1; j <= n; ++j)
        sound = sound && LAYSTP(w, j) >= 1;
    if (!sound)
        wall_error(w, "its layers have " + counts + " grid steps for a wall of " +
                          std::to_string(NWSTEP(w)) +
                          " steps; each layer needs at least 1 and the layers must add up to "
                          "the wall's steps, at most " +
                          std::to_string(MXNODE));
}

// Nodes f..l-1 of a progression with first step q and ratio e from node f-1; e^i in
// single precision, each increment added to the previous coordinate.
void progression(View2<double> XWLNOD, std::int32_t w, std::int32_t f, std::int32_t l, float q,
                 float e) {
    for (std::int32_t k = f; k <= l - 1; ++k)
        XWLNOD(w, k) = XWLNOD(w, k - 1) + static_cast<double>(q * int_power(e, k - f));
}

void uniform_nodes(std::int32_t w, std::int32_t n, View2<std::int32_t> LAYSTP, View2<float> DELWAL,
                   View2<double> XWLNOD) {
    float c = 0.0f;
    std::int32_t f = 1;
    for (std::int32_t j = 1; j <= n; ++j) {
        const float D = DELWAL(w, j);
        const std::int32_t h = LAYSTP(w, j);
        const std::int32_t l = f + h - 1;
        const float q = (D - c) / static_cast<float>(h);
        for (std::int32_t k = f; k <= l - 1; ++k)
            XWLNOD(w, k) = XWLNOD(w, k - 1) + static_cast<double>(q);
        XWLNOD(w, l) = static_cast<double>(D);
        c = D;
        f = l + 1;
    }
}

// Steps growing by the ratio STEPM from side 1 up to the middle node NWSTEP / 2 and
// shrinking by its inverse after it; each layer starts its own progression.
void graded_nodes(std::int32_t w, std::int32_t n, std::int32_t nwstep, float stepm,
                  View2<std::int32_t> LAYSTP, View2<float> DELWAL, View2<double> XWLNOD) {
    float e = stepm;
    std::int32_t a = nwstep / 2;
    float c = 0.0f;
    std::int32_t f = 1;
    for (std::int32_t j = 1; j <= n; ++j) {
        const float D = DELWAL(w, j);
        const std::int32_t h = LAYSTP(w, j);
        const std::int32_t l = f + h - 1;
        if (l <= a) {
            const float q = ((D - c) / (int_power(e, h) - 1.0f)) * (e - 1.0f);
            progression(XWLNOD, w, f, l, q, e);
            XWLNOD(w, l) = static_cast<double>(D);
        } else {
            // The layer holds the middle node, placed as if the layer's steps were equal.
            const std::int32_t nm = a - f + 1;
            const float t = c + ((D - c) * static_cast<float>(nm)) / static_cast<float>(h);
            if (nm > 0) {
                const float q = ((t - c) / (int_power(e, nm) - 1.0f)) * (e - 1.0f);
                progression(XWLNOD, w, f, a, q, e);
                XWLNOD(w, a) = static_cast<double>(t);
            }
            e = 1.0f / e;
            const float q = ((D - t) / (int_power(e, l - a) - 1.0f)) * (e - 1.0f);
            progression(XWLNOD, w, a + 1, l, q, e);
            XWLNOD(w, l) = static_cast<double>(D);
            a = nwstep;
        }
        c = D;
        f = l + 1;
    }
}

// Every node spacing of the wall is a finite positive length.
void check_spacings(std::int32_t w, std::int32_t nwstep, float stepm, View2<double> XWLNOD) {
    for (std::int32_t k = 1; k <= nwstep; ++k) {
        const double dx = XWLNOD(w, k) - XWLNOD(w, k - 1);
        if (!(std::isfinite(dx) && dx > 0.0))
            wall_error(w, "with the grid grading ratio STEPM = " + real_text(stepm) +
                              " the spacing between nodes " + std::to_string(k - 1) + " and " +
                              std::to_string(k) + " is " + real_text(dx) +
                              " m; every spacing must be a finite length greater than 0");
    }
}

} // namespace

void OPTNST(std::int32_t MXWAL, std::int32_t MXNODE, View2<double> XWLNOD, std::int32_t NWALL,
            std::int32_t NLMAX, View1<std::int32_t> NWLAYR, View2<float> WLAMB, View2<float> DELWAL,
            View1<float> STCOEF, View1<std::int32_t> NWSTEP, View2<std::int32_t> LAYSTP,
            View1<float> FWORK, View1<std::int32_t> IWORK, float EPSDEG) {
    (void)MXWAL; // the leading dimension of XWLNOD, which its view carries
    (void)NLMAX; // the layer extent of the tables, which check against their storage
    for (std::int32_t w = 1; w <= NWALL; ++w) {
        const std::int32_t n = NWLAYR(w);
        if (XWLNOD(w, 1) != 0.0) {
            counts_from_nodes(MXNODE, XWLNOD, w, n, DELWAL, NWSTEP, LAYSTP, EPSDEG);
        } else if (LAYSTP(w, 1) != 0) {
            std::int64_t sum = 0;
            for (std::int32_t j = 1; j <= n; ++j)
                sum += LAYSTP(w, j);
            // A sum beyond the integer range is held at its largest value; the check of
            // the counts refuses it either way.
            NWSTEP(w) = sum > INT32_MAX   ? INT32_MAX
                        : sum < INT32_MIN ? INT32_MIN
                                          : static_cast<std::int32_t>(sum);
        } else {
            automatic_counts(MXNODE, w, n, WLAMB, DELWAL, STCOEF, NWSTEP, LAYSTP, FWORK, IWORK);
        }
        check_counts(MXNODE, w, n, NWSTEP, LAYSTP);
    }
}

void OPTSTP(std::int32_t NWALL, std::int32_t NLMAX, std::int32_t NPMAX, View1<std::int32_t> NWLAYR,
            View1<std::int32_t> NWSTEP, View2<std::int32_t> LAYSTP, View1<float> STEPM,
            View2<float> DELWAL, View2<double> XWLNOD) {
    (void)NLMAX; // the extents of the tables, which check against their storage
    (void)NPMAX;
    for (std::int32_t w = 1; w <= NWALL; ++w) {
        if (XWLNOD(w, 1) == 0.0) {
            if (STEPM(w) == 1.0f)
                uniform_nodes(w, NWLAYR(w), LAYSTP, DELWAL, XWLNOD);
            else
                graded_nodes(w, NWLAYR(w), NWSTEP(w), STEPM(w), LAYSTP, DELWAL, XWLNOD);
        }
        check_spacings(w, NWSTEP(w), STEPM(w), XWLNOD);
    }
}

void TW0DET(std::int32_t NWALL, std::int32_t NPMAX, View1<std::int32_t> NWSTEP, View1<float> TWAL0,
            View2<double> TWALL) {
    (void)NPMAX;
    for (std::int32_t w = 1; w <= NWALL; ++w)
        if (TWALL(w, 0) == 0.0)
            for (std::int32_t k = 0; k <= NWSTEP(w); ++k)
                TWALL(w, k) = static_cast<double>(TWAL0(w));
}

void NPOINT(std::int32_t NWALL, std::int32_t NLMAX, View1<std::int32_t> NWLAYR,
            View2<std::int32_t> LAYSTP, View2<std::int32_t> NPLAY) {
    (void)NLMAX;
    for (std::int32_t w = 1; w <= NWALL; ++w) {
        NPLAY(w, 0) = 0;
        for (std::int32_t j = 1; j <= NWLAYR(w); ++j)
            NPLAY(w, j) = NPLAY(w, j - 1) + LAYSTP(w, j);
    }
}

void FORSTP(State &s) {
    A1<float, MXLAY> FWORK;
    A1<std::int32_t, MXLAY> IWORK;
    OPTNST(MXWAL, MXNOD, packed(s.XWLNOD, MXWAL, 1, 0), s.NWALL, s.NLMAX, view(s.NWLAYR),
           packed(s.WLAMB, s.NWALL), packed(s.DELWAL, s.NWALL), view(s.STCOEF), view(s.NWSTEP),
           packed(s.LAYSTP, s.NWALL), view(FWORK), view(IWORK), s.EPSDEG);
    std::int32_t vmin = 0, imin = 0, imax = 0;
    IVMNMX(1, s.NWALL, view(s.NWSTEP), vmin, imin, s.NPMAX, imax);
    {
        Mat<double, 1, MXWAL, 0, MXNOD> work;
        DTR2T2(MXWAL, MXNOD + 1, s.NWALL, s.NPMAX + 1, view(s.XWLNOD), view(work));
    }
    OPTSTP(s.NWALL, s.NLMAX, s.NPMAX, view(s.NWLAYR), view(s.NWSTEP), packed(s.LAYSTP, s.NWALL),
           view(s.STEPM), packed(s.DELWAL, s.NWALL), packed(s.XWLNOD, s.NWALL, 1, 0));
}

void TWINIT(State &s) {
    if (s.NWALL < 0 || s.NWALL > MXWAL)
        throw InputError("the model has " + std::to_string(s.NWALL) + " walls; 0 to " +
                         std::to_string(MXWAL) + " fit");
    if (s.NWALL == 0) {
        // Nothing to lay out: no wall tables, no nodes.
        s.NLMAX = 0;
        s.NPMAX = 0;
        return;
    }
    for (std::int32_t w = 1; w <= s.NWALL; ++w)
        if (s.NWLAYR(w) < 1 || s.NWLAYR(w) > MXLAY)
            wall_error(w, "it has " + std::to_string(s.NWLAYR(w)) + " layers; 1 to " +
                              std::to_string(MXLAY) + " fit");

    std::int32_t vmin = 0, imin = 0, imax = 0;
    IVMNMX(1, s.NWALL, view(s.NWLAYR), vmin, imin, s.NLMAX, imax);
    {
        Mat<float, 1, MXWAL, 1, MXLAY> work;
        FTR1T2(s.NWALL, s.NLMAX, view(s.NWLAYR), view(s.WLAMB), view(work));
        FTR1T2(s.NWALL, s.NLMAX, view(s.NWLAYR), view(s.AWALL), view(work));
        FTR2T2(MXWAL, MXLAY, s.NWALL, s.NLMAX, view(s.DELWAL), view(work));
        Mat<std::int32_t, 1, MXWAL, 1, MXLAY> iwork;
        ITR1T2(s.NWALL, s.NLMAX, view(s.NWLAYR), view(s.LAYSTP), view(iwork));
    }
    FORSTP(s);

    // Starting temperatures: TWALDF for every wall unless the first wall has its own.
    if (s.TWAL0(1) == 0.0f)
        for (std::int32_t w = 1; w <= s.NWALL; ++w)
            s.TWAL0(w) = s.TWALDF;
    {
        Mat<double, 1, MXWAL, 0, MXNOD> work;
        DTR2T2(MXWAL, MXNOD + 1, s.NWALL, s.NPMAX + 1, view(s.TWALL), view(work));
    }
    TW0DET(s.NWALL, s.NPMAX, view(s.NWSTEP), view(s.TWAL0), packed(s.TWALL, s.NWALL, 1, 0));
    NPOINT(s.NWALL, s.NLMAX, view(s.NWLAYR), packed(s.LAYSTP, s.NWALL),
           packed(s.NPLAY, s.NWALL, 1, 0));
    TWCOEF(s.NWALL, s.NLMAX, s.NPMAX, view(s.NWLAYR), packed(s.NPLAY, s.NWALL, 1, 0),
           packed(s.XWLNOD, s.NWALL, 1, 0), packed(s.WLAMB, s.NWALL), packed(s.AWALL, s.NWALL),
           packed(s.WLCL0, s.NWALL, 1, 0), packed(s.WLCC0, s.NWALL, 1, 0),
           packed(s.WLCR0, s.NWALL, 1, 0), packed(s.WLCF0, s.NWALL, 1, 0));
}

} // namespace koral
