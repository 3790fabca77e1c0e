// The items of koral.input in their order, with the fixed settings and start values
// set between them, the layouts the tables are left in, the checks of counts, codes
// and physical values, and the wall-data tests that give the status.
#include <algorithm>
#include <limits>
#include <string>

#include "core/fault.h"
#include "input/koral_input.h"
#include "util/copies.h"
#include "util/extrema.h"
#include "util/relayout.h"

namespace koral {

namespace {

// Short titles of the 52 items, for messages.
const char *const ITEM_TITLES[53] = {
    "",
    "number of boxes",
    "number of flow junctions",
    "number of water connections",
    "number of environment boxes",
    "from-boxes and to-boxes of the junctions",
    "upper and lower boxes of the water connections",
    "number of surface groups of each box",
    "box volumes",
    "junction flow areas",
    "box reference elevations",
    "junction elevations",
    "junction inertia lengths",
    "surface-group areas",
    "environment-box surface areas",
    "heat-transfer option codes of the surface groups",
    "heat-transfer option codes of the environment boxes",
    "heat-transfer coefficient of constant model 1",
    "heat-transfer coefficient of constant model 2",
    "junction loss models",
    "constants of the junction loss models",
    "first time step",
    "convergence tolerance of the relaxation solver",
    "tolerance of the junction-velocity predictor and corrector",
    "tolerance of the mass imbalance",
    "largest accepted sweep count",
    "sweep count below which the step grows",
    "initial box temperatures",
    "environment-box temperatures",
    "initial vapour densities",
    "initial oxygen densities",
    "initial nitrogen densities",
    "initial hydrogen densities",
    "initial dust densities",
    "dust particle radii",
    "dust particle densities",
    "dust specific heats",
    "pool areas",
    "junction valve states",
    "junction hydraulic diameters",
    "junction burst pressures",
    "junction areas after bursting",
    "numbers of recombiner units",
    "recombiner type codes",
    "number of walls",
    "initial wall temperature",
    "wall grid grading ratios",
    "numbers of wall layers",
    "numbers of wall grid steps",
    "layer conductivities",
    "layer diffusivities",
    "layer outer ends",
    "wall sides",
};

std::string item_name(int item) {
    return "item " + std::to_string(item) + " (" + ITEM_TITLES[item] + ")";
}

std::string index_text(const char *member, int i) {
    return std::string(member) + "(" + std::to_string(i) + ")";
}

std::string index_text(const char *member, int i, int j) {
    return std::string(member) + "(" + std::to_string(i) + ", " + std::to_string(j) + ")";
}

std::string range_text(const char *member, int first, int n) {
    if (n == 1)
        return index_text(member, first);
    return std::string(member) + "(" + std::to_string(first) + ".." +
           std::to_string(first + n - 1) + ")";
}

// The reads of the items and the checks of what they bring, on top of the
// free-format reader.
class Items {
  public:
    explicit Items(FreeFormatReader &in) : in_(in) {}

    // Header lines before an item: free-format in the network section, whole lines in
    // the wall section.
    void free_headers(int item, int count) {
        for (int h = 1; h <= count; ++h)
            in_.skip_free_header({item_name(item), header_text(h, count)});
    }
    void whole_headers(int item, int count, const char *where = nullptr) {
        for (int h = 1; h <= count; ++h)
            in_.skip_whole_line(
                {where ? std::string(where) + " of " + item_name(item) : item_name(item),
                 header_text(h, count)});
    }

    // One value read of n values; value k (0-based) goes to target(k).
    template <typename Target>
    void ints(int item, const std::string &member, int n, Target target) {
        in_.read_ints(n, target, {item_name(item), member});
    }
    template <typename Target>
    void reals(int item, const std::string &member, int n, Target target) {
        in_.read_reals(n, target, {item_name(item), member});
    }

    // One read of a single value.
    void int_value(int item, const std::string &member, std::int32_t &v) {
        ints(item, member, 1, [&v](int) -> std::int32_t & { return v; });
    }
    void real_value(int item, const std::string &member, float &v) {
        reals(item, member, 1, [&v](int) -> float & { return v; });
    }

    // A read of n integers into member(first..first + n - 1), each checked to lie in
    // lo..hi as soon as the read is done.
    template <typename Member>
    void ints_in(int item, const char *name, Member &member, int first, int n, std::int32_t lo,
                 std::int32_t hi) {
        ints(item, range_text(name, first, n), n,
             [&member, first](int k) -> std::int32_t & { return member(first + k); });
        for (int k = 0; k < n; ++k)
            int_range(item, index_text(name, first + k), k, member(first + k), lo, hi);
    }

    // Checks of value k of the last read.
    void int_range(int item, const std::string &member, int k, std::int32_t v, std::int32_t lo,
                   std::int32_t hi) {
        if (v < lo || v > hi)
            fail(item, member, k,
                 lo == hi ? std::to_string(lo) : std::to_string(lo) + " to " + std::to_string(hi),
                 std::to_string(v));
    }
    void int_at_least(int item, const std::string &member, int k, std::int32_t v, std::int32_t lo) {
        if (v < lo)
            fail(item, member, k, std::to_string(lo) + " or more", std::to_string(v));
    }
    void positive(int item, const std::string &member, int k, float v) {
        if (!(v > 0.0f))
            fail(item, member, k, "a value greater than 0", real_text(v));
    }
    void not_negative(int item, const std::string &member, int k, float v) {
        if (!(v >= 0.0f))
            fail(item, member, k, "a value of 0 or more", real_text(v));
    }
    // Checks value k of each of the n values just read into member(first + k).
    template <typename Member>
    void not_negative_all(int item, const char *name, Member &member, int first, int n) {
        for (int k = 0; k < n; ++k)
            not_negative(item, index_text(name, first + k), k, member(first + k));
    }
    [[noreturn]] void fail(int item, const std::string &member, int k, const std::string &expected,
                           const std::string &found) {
        throw InputError(in_.at_line(in_.line_of(k)) + ": " + item_name(item) + ", " + member +
                         ": expected " + expected + ", found " + found);
    }

  private:
    static std::string header_text(int h, int count) {
        return "header line " + std::to_string(h) + " of " + std::to_string(count);
    }
    FreeFormatReader &in_;
};

} // namespace

std::int32_t IRANGE(State &s, FreeFormatReader &in) {
    Items it(in);
    auto ref = [](auto &member, int first) {
        return [&member, first](int k) -> decltype(auto) { return member(first + k); };
    };

    // Fixed settings.
    s.NJSPR = 1;
    s.HRH2 = 1.209e8f; // heat of hydrogen recombination [J/kg]
    s.DTWAT = 0.0f;    // pool update at every transport step
    s.RLXOMG = 1.0f;
    s.DTCUT = 0.5f;
    s.DTINC = 1.2f;
    s.TSPEND = 0.0f;
    s.AKAPPA = 1.33f;
    s.XH2MIN = 0.042f;
    s.TPRT = s.WPRT = s.PPRT = s.VPRT = s.O2PRT = s.N2PRT = s.IDIAGN = 1;
    s.GVPRT = s.TGPRT = s.JPRT = s.SCRPRT = s.DSTPRT = s.RGPRT = 1;
    s.TKELV = 0; // history temperatures in degrees Celsius
    for (int w = 1; w <= 50; ++w)
        s.TWPRT(w) = 1;

    // Items 1 to 4: the counts, checked against the storage they size.
    it.free_headers(1, 9);
    it.int_value(1, "NBOX", s.NBOX);
    it.int_range(1, "NBOX", 0, s.NBOX, 1, MXBOX);
    it.free_headers(2, 3);
    it.int_value(2, "NCONN", s.NCONN);
    it.int_range(2, "NCONN", 0, s.NCONN, 0, MXCN20);
    it.free_headers(3, 3);
    it.int_value(3, "NCONW", s.NCONW);
    it.int_range(3, "NCONW", 0, s.NCONW, 0, MXCN20);
    it.free_headers(4, 3);
    it.int_value(4, "NENV", s.NENV);
    it.int_range(4, "NENV", 0, s.NENV, 0, std::min(MXENV, MXBXEN - s.NBOX));
    const int nbox = s.NBOX, nconn = s.NCONN, nconw = s.NCONW, nenv = s.NENV;

    // Start values that depend on the counts. With NJSPR = 1 and its two boxes 0 there
    // is no spray network; every box has one nozzle and no spray flow.
    for (int i = 1; i <= nbox; ++i) {
        s.GWOUT(i) = 0.0f;
        s.GSPR0(i) = 0.0f;
        s.TSPR0(i) = 0.0f;
        s.RODROP(i) = 0.0f;
        s.GRON2(i) = 0.0f;
        s.GROO2(i) = 0.0f;
        s.TGROV(i) = 0.0f;
        s.QHEAT(i) = 0.0f;
        s.NBXSPR(i) = 1;
    }
    for (int k = 1; k <= nconn; ++k) {
        s.JUNSPR(k, 1) = 0;
        s.JUNSPR(k, 2) = 0;
        s.PARTJN(k) = 0.0f;
    }
    for (int i = 1; i <= nbox; ++i)
        s.RODUST(i) = 0.0f;
    for (int c = 1; c <= MXDUST; ++c) {
        s.RDUST(c) = 0.0f;
        s.RODST(c) = 0.0f;
        s.CDUST(c) = 0.0f;
    }
    for (int p = 1; p <= s.RODUSTCOMP0.capacity; ++p)
        s.RODUSTCOMP0.place(p) = 0.0f;
    for (int i = 1; i <= nbox; ++i) {
        s.ROARG(i) = 0.0f; // no item gives argon, krypton or xenon
        s.ROKR(i) = 0.0f;
        s.ROXE(i) = 0.0f;
    }

    // Items 5 and 6: the two end boxes of each junction and water connection, stored
    // as two halves (from-boxes, then to-boxes).
    it.free_headers(5, 11);
    it.ints_in(5, "IVCONN", s.IVCONN, 1, nconn, 1, nbox);
    it.ints_in(5, "IVCONN", s.IVCONN, nconn + 1, nconn, 1, nbox);
    it.free_headers(6, 3);
    it.ints_in(6, "IVCONW", s.IVCONW, 1, nconw, 1, nbox);
    it.ints_in(6, "IVCONW", s.IVCONW, nconw + 1, nconw, 1, nbox);

    // Item 7: surface groups per box; NFLMAX is the largest.
    it.free_headers(7, 4);
    it.ints_in(7, "IVBXFL", s.IVBXFL, 1, nbox, 0, MXFL);
    std::int32_t fl_min = 0;
    PMNMXI(view(s.IVBXFL), nbox, fl_min, s.NFLMAX);
    const int nflmax = s.NFLMAX;

    // Items 8 to 12: volumes, junction areas, elevations, inertia lengths. The junction
    // momentum divides by the inertia length and carries gas through the area.
    it.free_headers(8, 10);
    it.reals(8, range_text("VOL", 1, nbox), nbox, ref(s.VOL, 1));
    for (int k = 0; k < nbox; ++k)
        it.positive(8, index_text("VOL", k + 1), k, s.VOL(k + 1));
    it.free_headers(9, 4);
    it.reals(9, range_text("SEC", 1, nconn), nconn, ref(s.SEC, 1));
    for (int k = 0; k < nconn; ++k)
        it.not_negative(9, index_text("SEC", k + 1), k, s.SEC(k + 1));
    it.free_headers(10, 4);
    it.reals(10, range_text("HBOX", 1, nbox), nbox, ref(s.HBOX, 1));
    it.free_headers(11, 4);
    it.reals(11, range_text("HCONN", 1, nconn), nconn, ref(s.HCONN, 1));
    it.free_headers(12, 4);
    it.reals(12, range_text("RLXL", 1, nconn), nconn, ref(s.RLXL, 1));
    for (int k = 0; k < nconn; ++k)
        it.positive(12, index_text("RLXL", k + 1), k, s.RLXL(k + 1));

    // Items 13 to 16: surface areas and heat-transfer option codes; read j is surface
    // group j, its value i belongs to box i.
    it.free_headers(13, 4);
    for (int j = 1; j <= nflmax; ++j)
        it.reals(13, "FL1(1.." + std::to_string(nbox) + ", " + std::to_string(j) + ")", nbox,
                 [&s, j](int k) -> float & { return s.FL1(k + 1, j); });
    it.free_headers(14, 5);
    it.reals(14, range_text("FL2", 1, nenv), nenv, ref(s.FL2, 1));
    it.free_headers(15, 5);
    for (int j = 1; j <= nflmax; ++j) {
        it.ints(15, "IALF1(1.." + std::to_string(nbox) + ", " + std::to_string(j) + ")", nbox,
                [&s, j](int k) -> std::int32_t & { return s.IALF1(k + 1, j); });
        for (int k = 0; k < nbox; ++k)
            it.int_range(15, index_text("IALF1", k + 1, j), k, s.IALF1(k + 1, j), 0, MXCODE);
    }
    it.free_headers(16, 5);
    it.ints_in(16, "IALF2", s.IALF2, 1, nenv, 0, MXCODE);

    // Items 17 to 26: constant coefficients, loss models, solver and step settings.
    it.free_headers(17, 3);
    it.real_value(17, "ALFCO1", s.ALFCO1);
    it.not_negative(17, "ALFCO1", 0, s.ALFCO1);
    it.free_headers(18, 3);
    it.real_value(18, "ALFCO2", s.ALFCO2);
    it.not_negative(18, "ALFCO2", 0, s.ALFCO2);
    it.free_headers(19, 4);
    it.ints(19, range_text("IZITA", 1, nconn), nconn, ref(s.IZITA, 1));
    it.free_headers(20, 4);
    it.reals(20, range_text("CONSTZ", 1, nconn), nconn, ref(s.CONSTZ, 1));
    it.reals(20, range_text("CONSTZ", nconn + 1, nconn), nconn, ref(s.CONSTZ, nconn + 1));
    it.free_headers(21, 4);
    it.real_value(21, "DTNEW", s.DTNEW);
    // A first step below the smallest normal single-precision number could never grow:
    // 1.2 times such a step rounds back to it, and the run would not reach its end.
    if (!(s.DTNEW >= std::numeric_limits<float>::min()))
        it.fail(21, "DTNEW", 0,
                "a value of at least " + real_text(std::numeric_limits<float>::min()) +
                    " (the smallest normal single-precision number)",
                real_text(s.DTNEW));
    // Tolerances of the solvers: a negative one could never be met.
    it.free_headers(22, 5);
    it.real_value(22, "RLXEPS", s.RLXEPS);
    it.not_negative(22, "RLXEPS", 0, s.RLXEPS);
    it.free_headers(23, 3);
    it.real_value(23, "EPSVEL", s.EPSVEL);
    it.not_negative(23, "EPSVEL", 0, s.EPSVEL);
    it.free_headers(24, 3);
    it.real_value(24, "BALMAX", s.BALMAX);
    it.not_negative(24, "BALMAX", 0, s.BALMAX);
    it.free_headers(25, 3);
    it.int_value(25, "ITRMAX", s.ITRMAX);
    it.int_at_least(25, "ITRMAX", 0, s.ITRMAX, 1);
    it.free_headers(26, 3);
    it.int_value(26, "ITRINC", s.ITRINC);

    // Items 27 and 28: gas temperatures of the boxes, then of the environment boxes.
    it.free_headers(27, 5);
    it.reals(27, range_text("T1", 1, nbox), nbox, ref(s.T1, 1));
    for (int k = 0; k < nbox; ++k)
        it.positive(27, index_text("T1", k + 1), k, s.T1(k + 1));
    it.free_headers(28, 1);
    it.reals(28, range_text("T1", nbox + 1, nenv), nenv, ref(s.T1, nbox + 1));
    for (int k = 0; k < nenv; ++k)
        it.positive(28, index_text("T1", nbox + k + 1), k, s.T1(nbox + k + 1));

    // Items 29 to 32: initial partial densities, none negative. Every box must hold
    // some gas.
    it.free_headers(29, 3);
    it.reals(29, range_text("ROV", 1, nbox), nbox, ref(s.ROV, 1));
    it.not_negative_all(29, "ROV", s.ROV, 1, nbox);
    it.free_headers(30, 3);
    it.reals(30, range_text("ROO2", 1, nbox), nbox, ref(s.ROO2, 1));
    it.not_negative_all(30, "ROO2", s.ROO2, 1, nbox);
    it.free_headers(31, 3);
    it.reals(31, range_text("ROAR", 1, nbox), nbox, ref(s.ROAR, 1));
    it.not_negative_all(31, "ROAR", s.ROAR, 1, nbox);
    it.free_headers(32, 3);
    it.reals(32, range_text("ROH2", 1, nbox), nbox, ref(s.ROH2, 1));
    it.not_negative_all(32, "ROH2", s.ROH2, 1, nbox);
    for (int k = 0; k < nbox; ++k) {
        const int i = k + 1;
        const float gas =
            s.ROV(i) + s.ROH2(i) + s.ROO2(i) + s.ROAR(i) + s.ROARG(i) + s.ROKR(i) + s.ROXE(i);
        if (!(gas > 0.0f))
            it.fail(32,
                    "ROV(" + std::to_string(i) + ") + ROO2(" + std::to_string(i) + ") + ROAR(" +
                        std::to_string(i) + ") + ROH2(" + std::to_string(i) +
                        "), the gas density of box " + std::to_string(i),
                    k, "a sum greater than 0", real_text(gas));
    }

    // Item 33: initial dust densities, component after component, packed into
    // RODUSTCOMP0 with the box count as leading dimension.
    it.free_headers(33, 6);
    for (int c = 1; c <= MXDUST; ++c) {
        it.reals(33, range_text("RODUST", 1, nbox) + " for dust component " + std::to_string(c),
                 nbox, ref(s.RODUST, 1));
        for (int k = 0; k < nbox; ++k)
            it.not_negative(
                33, index_text("RODUST", k + 1) + " for dust component " + std::to_string(c), k,
                s.RODUST(k + 1));
        FILL_RODUST0(nbox, MXDUST, c, view(s.RODUST), view(s.RODUSTCOMP0));
    }

    // Items 34 to 39: dust particles, pools, valves, hydraulic diameters. A negative
    // particle density or heat capacity would make settling create dust; a pool area
    // cannot be negative.
    it.free_headers(34, 3);
    it.reals(34, "RDUST(1..4)", MXDUST, ref(s.RDUST, 1));
    it.free_headers(35, 3);
    it.reals(35, "RODST(1..4)", MXDUST, ref(s.RODST, 1));
    it.not_negative_all(35, "RODST", s.RODST, 1, MXDUST);
    it.free_headers(36, 3);
    it.reals(36, "CDUST(1..4)", MXDUST, ref(s.CDUST, 1));
    it.not_negative_all(36, "CDUST", s.CDUST, 1, MXDUST);
    it.free_headers(37, 6);
    it.reals(37, range_text("FPOOL", 1, nbox), nbox, ref(s.FPOOL, 1));
    it.not_negative_all(37, "FPOOL", s.FPOOL, 1, nbox);
    it.free_headers(38, 3);
    it.ints(38, range_text("IARMAT", 1, nconn), nconn, ref(s.IARMAT, 1));
    it.free_headers(39, 7);
    for (int k = 1; k <= nconn; ++k)
        it.reals(39, index_text("DHYDR", k), 1, ref(s.DHYDR, k));

    // Items 40 and 41: a burst pressure is kept only when positive, a burst area only
    // when not negative; otherwise the member keeps its 0 (no burst opening).
    it.free_headers(40, 6);
    for (int k = 1; k <= nconn; ++k) {
        float value = s.PCON(k);
        it.real_value(40, index_text("PCON", k), value);
        if (value > 0.0f)
            s.PCON(k) = value;
    }
    it.free_headers(41, 3);
    for (int k = 1; k <= nconn; ++k) {
        float value = s.SECCON(k);
        it.real_value(41, index_text("SECCON", k), value);
        if (value >= 0.0f)
            s.SECCON(k) = value;
    }

    // Items 42 and 43: recombiners.
    it.free_headers(42, 6);
    it.ints(42, range_text("NUMREK", 1, nbox), nbox, ref(s.NUMREK, 1));
    for (int k = 0; k < nbox; ++k)
        it.int_at_least(42, index_text("NUMREK", k + 1), k, s.NUMREK(k + 1), 0);
    it.free_headers(43, 3);
    it.ints(43, range_text("IRVKBX", 1, nbox), nbox, ref(s.IRVKBX, 1));

    // Item 44: the walls. The four rows of the wall-side table are stored one after
    // the other in 50 places, which bounds the count at 12.
    it.whole_headers(44, 6);
    it.int_value(44, "NWALL", s.NWALL);
    it.int_range(44, "NWALL", 0, s.NWALL, 1, 12);
    const int nwall = s.NWALL;
    for (int w = 1; w <= nwall; ++w) {
        s.TWAL0(w) = 0.0f; // every wall starts at TWALDF
        s.NWLAYR(w) = 1;
        s.STEPM(w) = 1.0f;
        s.STCOEF(w) = 15000.0f;
    }

    // Items 45 to 47: wall temperature (a temperature in kelvin, so above 0), grid
    // grading, layers.
    it.whole_headers(45, 6);
    it.real_value(45, "TWALDF", s.TWALDF);
    it.positive(45, "TWALDF", 0, s.TWALDF);
    it.whole_headers(46, 4);
    it.reals(46, range_text("STEPM", 1, nwall), nwall, ref(s.STEPM, 1));
    for (int k = 0; k < nwall; ++k)
        it.positive(46, index_text("STEPM", k + 1), k, s.STEPM(k + 1));
    it.whole_headers(47, 4);
    it.ints_in(47, "NWLAYR", s.NWLAYR, 1, nwall, 1, MXLAY);

    // No grid is given yet: step counts and layer step counts 0.
    int layers = 0;
    for (int w = 1; w <= nwall; ++w) {
        s.NWSTEP(w) = 0;
        layers += s.NWLAYR(w);
    }
    for (int p = 1; p <= layers; ++p)
        s.LAYSTP.place(p) = 0;

    // Item 48: grid steps. A first wall of 0 steps leaves every wall's count to the
    // grid set-up: each becomes the sum of its layer step counts, all 0 here.
    it.whole_headers(48, 5);
    it.ints_in(48, "NWSTEP", s.NWSTEP, 1, nwall, 0, MXNOD);
    if (s.NWSTEP(1) == 0) {
        int p = 0;
        for (int w = 1; w <= nwall; ++w) {
            s.NWSTEP(w) = 0;
            for (int j = 1; j <= s.NWLAYR(w); ++j)
                s.NWSTEP(w) += s.LAYSTP.place(++p);
        }
    }
    // The grid set-up places at least three steps in every layer of a given grid.
    for (int k = 0; k < nwall; ++k) {
        const int w = k + 1;
        if (s.NWSTEP(w) != 0)
            it.int_range(48, index_text("NWSTEP", w), k, s.NWSTEP(w), 3 * s.NWLAYR(w), MXNOD);
    }

    // Node temperatures and coordinates not given: the wall initialisation sets them.
    for (int w = 1; w <= nwall; ++w)
        for (int n = 0; n <= s.NWSTEP(w); ++n) {
            s.TWALL(w, n) = 0.0;
            s.XWLNOD(w, n) = 0.0;
        }

    // Items 49 to 51: one read per wall of its layer values into row w of the work
    // table, then packed into one run, wall after wall. Conductivities and
    // diffusivities must be positive, and so must the end of a wall's first layer.
    Mat<float, 1, MXWAL, 1, MXLAY> FTMP;
    auto layer_table = [&](int item, int headers, const char *member, int checked_layers,
                           auto &dest) {
        it.whole_headers(item, headers);
        for (int w = 1; w <= nwall; ++w) {
            it.reals(item, range_text(member, 1, s.NWLAYR(w)) + " of wall " + std::to_string(w),
                     s.NWLAYR(w), [&FTMP, w](int k) -> float & { return FTMP(w, k + 1); });
            for (int k = 0; k < std::min(checked_layers, s.NWLAYR(w)); ++k)
                it.positive(item, index_text(member, w, k + 1), k, FTMP(w, k + 1));
        }
        FIL_MV(MXWAL, nwall, view(s.NWLAYR), view(FTMP), view(dest));
    };
    layer_table(49, 16, "WLAMB", MXLAY, s.WLAMB);
    layer_table(50, 3, "AWALL", MXLAY, s.AWALL);
    layer_table(51, 3, "DELWAL", 1, s.DELWAL);
    {
        Mat<float, 1, MXWAL, 1, MXLAY> work;
        FTR1T2(MXWAL, MXLAY, view(s.NWLAYR), view(s.DELWAL), view(work));
    }

    // Layer test: the layer ends of a wall must increase.
    for (int w = 1; w <= nwall; ++w)
        for (int j = 2; j <= s.NWLAYR(w); ++j)
            if (!(s.DELWAL(w, j) > s.DELWAL(w, j - 1)))
                return 2;

    // Item 52: the two sides of each wall, row after row, packed with NWALL as
    // leading dimension; a header line follows every row.
    it.whole_headers(52, 7);
    static const char *const ROWS[4] = {"box of side 1", "surface group of side 1",
                                        "box or environment box of side 2",
                                        "surface group of side 2"};
    for (int r = 1; r <= 4; ++r) {
        const int first = (r - 1) * nwall;
        it.ints(52,
                "MXWALL(1.." + std::to_string(nwall) + ", " + std::to_string(r) + "), the " +
                    ROWS[r - 1],
                nwall,
                [&s, first](int k) -> std::int32_t & { return s.MXWALL.place(first + k + 1); });
        it.whole_headers(52, 1, r < 4 ? "the line after a row" : "the line after the last row");
    }

    // Wall-side tests on the extremes of each row; the first failing row decides.
    A1<std::int32_t, 50> sides;
    ICOPY1(4 * nwall, view(s.MXWALL), view(sides));
    const std::int32_t highest[4] = {nbox, nflmax, nbox + nenv, nflmax};
    for (int r = 1; r <= 4; ++r) {
        std::int32_t vmin = 0, imin = 0, vmax = 0, imax = 0;
        IVMNMX((r - 1) * nwall + 1, r * nwall, view(sides).from((r - 1) * nwall + 1), vmin, imin,
               vmax, imax);
        if (vmin < 1 || vmax > highest[r - 1])
            return 2 + r;
    }
    return 0;
}

} // namespace koral
