#include "output/flow_history.h"

#include <string>

namespace koral {

namespace {

// Molar masses of argon, krypton and xenon [kg/mol].
constexpr float AM_AR = 0.039948f;
constexpr float AM_KR = 0.083798f;
constexpr float AM_XE = 0.131293f;

// The noble-gas account file has a header of its own: four titles, each left-justified
// in a 12-character field.
std::string rig_header() {
    std::string line;
    for (const char *title : {"  Time", "  M_Ar    ", "  M_Kr    ", "  M_Xe    "}) {
        std::string field(title);
        field.resize(12, ' ');
        line += field;
    }
    return line;
}

} // namespace

void create_flow_source_files(State &s, HistoryFile &unit, TitleTable &TITLE) {
    const I4 n = s.NBOX;
    const bool vprt = s.VPRT > 0, jprt = s.JPRT > 0, rgprt = s.RGPRT > 0;
    create_history_file(unit, "Cond_v.out", vprt, "Cond_v", n, TITLE);
    create_history_file(unit, "Vel.out", jprt, "Veloty", s.NCONN, TITLE);
    create_history_file(unit, "G_connct.out", jprt, "G_conn", s.NCONN, TITLE);
    create_history_file(unit, "G_v.out", s.GVPRT > 0, "G_vapr", n, TITLE);
    create_history_file(unit, "Tg_v.out", s.TGPRT > 0, "T_vapr", n, TITLE);
    create_history_file(unit, "G_Ar.out", rgprt, "G_Ar__", n, TITLE);
    create_history_file(unit, "G_Kr.out", rgprt, "G_Kr__", n, TITLE);
    create_history_file(unit, "G_Xe.out", rgprt, "G_Xe__", n, TITLE);
    unit.open_rewrite("M_sour_RIG.out");
    if (rgprt) {
        unit.write(rig_header());
        unit.close();
    } else {
        unit.close_delete();
    }
    create_history_file(unit, "Ar_m.out", rgprt, "M_box_", n, TITLE);
    create_history_file(unit, "Kr_m.out", rgprt, "M_box_", n, TITLE);
    create_history_file(unit, "Xe_m.out", rgprt, "M_box_", n, TITLE);
    create_history_file(unit, "Ro_Ar.out", rgprt, "Ro_Ar_", n, TITLE);
    create_history_file(unit, "Ro_Kr.out", rgprt, "Ro_Kr_", n, TITLE);
    create_history_file(unit, "Ro_Xe.out", rgprt, "Ro_Xe_", n, TITLE);
    create_history_file(unit, "C_Ar.out", rgprt, "C_Ar__", n, TITLE);
    create_history_file(unit, "C_Kr.out", rgprt, "C_Kr__", n, TITLE);
    create_history_file(unit, "C_Xe.out", rgprt, "C_Xe__", n, TITLE);
}

void write_flow_source_records(State &s, HistoryFile &unit, float TIME, I4 NSKIP) {
    const I4 n = s.NBOX;
    auto record = [&](const char *name, I4 count, auto value) {
        append_values(unit, name, NSKIP, TIME, count, value);
    };
    // Per-box values with the total over the boxes as an untitled last column.
    auto record_total = [&](const char *name, float total, auto value) {
        append_values(unit, name, NSKIP, TIME, n, value, &total);
    };

    if (s.VPRT > 0) {
        // Bulk condensation rate [kg/s]: positive while vapour condenses in the gas.
        auto cond = [&](I4 i) { return s.DCONDV(i) * s.ROV(i) - s.SCONDV(i); };
        float total = 0;
        for (I4 i = 1; i <= n; ++i)
            total = (total + s.DCONDV(i) * s.ROV(i)) - s.SCONDV(i);
        record_total("Cond_v.out", total, cond);
    }
    if (s.JPRT > 0) {
        record("Vel.out", s.NCONN, [&](I4 j) { return s.VELGAS(j); });
        // Donor box of each junction: the from-box for a positive velocity, else the
        // to-box; the mass flow is signed like the velocity.
        A1<I4, 40> IVECTR;
        auto ends = packed(s.IVCONN, s.NCONN);
        for (I4 j = 1; j <= s.NCONN; ++j)
            IVECTR(j) = ends(j, s.VEL1(j) > 0 ? 1 : 2);
        record("G_connct.out", s.NCONN,
               [&](I4 j) { return s.ROGAS(IVECTR(j)) * s.SEC(j) * s.VEL1(j); });
    }
    if (s.GVPRT > 0)
        record("G_v.out", n, [&](I4 i) { return s.GROV(i); });
    if (s.TGPRT > 0) // kelvin, as stored
        record("Tg_v.out", n, [&](I4 i) { return s.TGROV(i); });
    if (s.RGPRT > 0) {
        record("G_Ar.out", n, [&](I4 i) { return s.GROARG(i); });
        record("G_Kr.out", n, [&](I4 i) { return s.GROKR(i); });
        record("G_Xe.out", n, [&](I4 i) { return s.GROXE(i); });
        record("M_sour_RIG.out", 3, [&](I4 k) { return s.SSOURS_RIG(k); });
        record_total("Ar_m.out", s.ARMAST, [&](I4 i) { return s.ARMAS(i); });
        record_total("Kr_m.out", s.AKRMAST, [&](I4 i) { return s.AKRMAS(i); });
        record_total("Xe_m.out", s.XEMAST, [&](I4 i) { return s.XEMAS(i); });
        record("Ro_Ar.out", n, [&](I4 i) { return s.ROARG(i); });
        record("Ro_Kr.out", n, [&](I4 i) { return s.ROKR(i); });
        record("Ro_Xe.out", n, [&](I4 i) { return s.ROXE(i); });
        // Mole fractions: partial density x AMJU / ROGAS, then divided by the molar mass.
        A1<float, 40> VECTOR;
        for (I4 i = 1; i <= n; ++i)
            VECTOR(i) = s.AMJU(i) / s.ROGAS(i);
        record("C_Ar.out", n, [&](I4 i) { return s.ROARG(i) * VECTOR(i) / AM_AR; });
        record("C_Kr.out", n, [&](I4 i) { return s.ROKR(i) * VECTOR(i) / AM_KR; });
        record("C_Xe.out", n, [&](I4 i) { return s.ROXE(i) * VECTOR(i) / AM_XE; });
    }
}

} // namespace koral
