/*
 * Once per output time, BOXOUT appends the per-box source lines to channel 1000, recomputes the
 * gas and recombiner mass tallies, writes the status line to the console, and then appends one
 * record to each history file that is switched on. compute_tallies must run before append_records,
 * because the per-box masses and the totals it stores in the state become the values and last
 * columns of the mass files. On the first call of a fresh run, every history file is created with
 * its header (or deleted when its switch is off). On the first call of a continuation, the files
 * are instead positioned after the NSKIP lines taken from "Screen.out". memo.FIRST and memo.NSKIP
 * carry this choice from call to call.
 */
#include "output/boxout.h"

#include <cerrno>
#include <cstdio>
#include <memory>
#include <string>

#include "core/fault.h"
#include "output/dust_history.h"
#include "output/flow_history.h"
#include "output/free_format.h"
#include "output/history_file.h"
#include "output/wall_history.h"
#include "util/extrema.h"
#include "util/free_channel.h"

namespace koral {

namespace {

// Molar masses of vapour, oxygen, nitrogen and hydrogen [kg/mol].
constexpr float AM_V = 0.018f;
constexpr float AM_O2 = 0.032f;
constexpr float AM_N2 = 0.028f;
constexpr float AM_H2 = 0.002f;

// The 18 lines of per-box external sources (kelvin for the air-source temperature)
// appended to channel 1000 at every call.
void write_source_log(State &s, float TIME) {
    // Each source line is TIME followed by the value of every box 1..NBOX, so every line has NBOX
    // + 1 fields whatever its source.
    auto line = [&](A1<float, 10> &source) {
        RecordLine record(TIME);
        for (I4 i = 1; i <= s.NBOX; ++i)
            record.add(source(i));
        s.channels.write_1000(record.str());
    };
    // A blank line separates the groups of sources; the same 18-line block ends with the dashed
    // line, so the log can be split at each call.
    auto empty = [&] { s.channels.write_1000(""); };
    line(s.GROW0);
    line(s.EGROW0);
    line(s.GROV0);
    line(s.EGROV0);
    empty();
    line(s.GROH2);
    empty();
    line(s.GRON2);
    line(s.GROO2);
    line(s.GROVAR);
    line(s.TGROAR);
    empty();
    line(s.GROOUT);
    line(s.GWOUT);
    empty();
    line(s.GSPR0);
    line(s.ESPR0);
    s.channels.write_1000(FreeRecord().text("-----------------------------").str());
}

// Gas masses per box and over the boxes, and the recombined amounts since the start
// [kg], in single precision.
void compute_tallies(State &s) {
    // The totals start from 0 on every call, so they hold the current masses and not a running sum
    // over calls.
    s.AN2MAST = 0;
    s.O2MAST = 0;
    s.VMAST = 0;
    s.H2MAST = 0;
    s.H2RECT = 0;
    s.O2RECT = 0;
    s.VRECT = 0;
    for (I4 i = 1; i <= s.NBOX; ++i) {
        const float v = s.VOL(i);
        s.AN2MAS(i) = s.ROAR(i) * v;
        s.O2MAS(i) = s.ROO2(i) * v;
        s.VMAS(i) = s.ROV(i) * v;
        s.H2MAS(i) = s.ROH2(i) * v;
        s.AN2MAST += s.AN2MAS(i);
        s.O2MAST += s.O2MAS(i);
        s.VMAST += s.VMAS(i);
        s.H2MAST += s.H2MAS(i);
        // Each recombined total adds both per-box parts, REC and AN_REC, the same sum that
        // append_records writes per box to the M_rec files. The total column therefore matches the
        // sum of the row.
        s.H2RECT = (s.H2RECT + s.H2REC(i)) + s.AN_RECH2(i);
        s.O2RECT = (s.O2RECT + s.O2REC(i)) + s.AN_RECO2(i);
        s.VRECT = (s.VRECT + s.VREC(i)) + s.AN_RECV(i);
    }
    s.ARMAST = 0;
    s.AKRMAST = 0;
    s.XEMAST = 0;
    for (I4 i = 1; i <= s.NBOX; ++i) {
        const float v = s.VOL(i);
        s.ARMAS(i) = s.ROARG(i) * v;
        s.AKRMAS(i) = s.ROKR(i) * v;
        s.XEMAS(i) = s.ROXE(i) * v;
        s.ARMAST += s.ARMAS(i);
        s.AKRMAST += s.AKRMAS(i);
        s.XEMAST += s.XEMAS(i);
    }
    // The oxygen and hydrogen flame accounts (never written, so 0).
    s.O2FLMT = 0;
    s.H2FLMT = 0;
    for (I4 i = 1; i <= s.NBOX; ++i) {
        s.O2FLMT += s.O2FLM(i);
        s.H2FLMT += s.H2FLM(i);
    }
}

void write_status_line(State &s, float TIME) {
    const std::string line = FreeRecord()
                                 .text(" Time:")
                                 .real(TIME)
                                 .text("   TimeStep:")
                                 .real(s.DTNEW)
                                 .text("   Press:")
                                 .real(static_cast<float>(s.P1(1)))
                                 .str() +
                             "\n";
    // errno is cleared first, so the reason thrown reflects this write and not a code left by an
    // earlier call.
    errno = 0;
    if (std::fputs(line.c_str(), stdout) == EOF || std::fflush(stdout) != 0)
        throw RunFault("cannot write the status line to the console (standard output): " +
                       system_reason(errno));
}

I4 largest_recombiner_count(State &s) {
    // Only the largest NUMREK over boxes 1..NBOX is used; a value above 0 means at least one box
    // has a recombiner.
    I4 smallest = 0, at_smallest = 0, largest = 0, at_largest = 0;
    IVMNMX(1, s.NBOX, view(s.NUMREK), smallest, at_smallest, largest, at_largest);
    return largest;
}

// First call: every history file created with its header line, or deleted.
void create_history_files(State &s, HistoryFile &unit, TitleTable &TITLE) {
    const I4 n = s.NBOX;
    // "Screen.out" heads its three columns with titles of its own.
    unit.open_rewrite("Screen.out");
    if (s.SCRPRT > 0) {
        const char *titles[] = {"   Time    ", "   TimeStep", "   Pressure"};
        std::string header;
        for (I4 k = 1; k <= 3; ++k) {
            std::string field(titles[k - 1]);
            // Each title is padded or cut to 12 characters and stored in TITLE(k). For example, "
            // Time    " (11 characters) gains one space, so the header is three 12-character
            // fields.
            field.resize(12, ' ');
            std::copy(field.begin(), field.end(), TITLE(k).begin());
            header.append(TITLE(k).data(), 12);
        }
        unit.write(header);
        unit.close();
    } else {
        // With the screen switch off, the file is opened for rewriting and then closed with
        // deletion, so no "Screen.out" from an earlier run remains.
        unit.close_delete();
    }
    // Temperatures cover n + NENV columns, the same count append_records writes at every call.
    // Every other gas file has n columns.
    create_history_file(unit, "T.out", s.TPRT > 0, "T_box_", n + s.NENV, TITLE);
    create_history_file(unit, "Water_m.out", s.WPRT > 0, "M_box_", n, TITLE);
    create_history_file(unit, "Water_t.out", s.WPRT > 0, "T_box_", n, TITLE);
    create_history_file(unit, "Vapour_m.out", s.VPRT > 0, "M_box_", n, TITLE);
    create_history_file(unit, "N2_m.out", s.N2PRT > 0, "M_box_", n, TITLE);
    create_history_file(unit, "O2_m.out", s.O2PRT > 0, "M_box_", n, TITLE);
    create_history_file(unit, "P.out", s.PPRT > 0, "P_box_", n, TITLE);
    create_history_file(unit, "C_v.out", s.VPRT > 0, "C_vap_", n, TITLE);
    create_history_file(unit, "Ro_v.out", s.VPRT > 0, "Ro_vap", n, TITLE);
    create_history_file(unit, "C_O2.out", s.O2PRT > 0, "C_O2__", n, TITLE);
    create_history_file(unit, "Ro_O2.out", s.O2PRT > 0, "Ro_O2_", n, TITLE);
    create_history_file(unit, "C_N2.out", s.N2PRT > 0, "C_N2__", n, TITLE);
    create_history_file(unit, "Ro_N2.out", s.N2PRT > 0, "Ro_N2_", n, TITLE);
    create_history_file(unit, "C_H2.out", s.IDIAGN > 0, "C_H2__", n, TITLE);
    create_history_file(unit, "Ro_H2.out", s.IDIAGN > 0, "Ro_H2_", n, TITLE);
    create_history_file(unit, "H2_m.out", s.IDIAGN > 0, "M_box_", n, TITLE);
    // The recombiner files exist only under this combined condition; append_records tests the same
    // two conditions, so it appends only to files that were created.
    const bool recombiners = s.IDIAGN > 0 && largest_recombiner_count(s) > 0;
    create_history_file(unit, "GrecH2.out", recombiners, "G_box_", n, TITLE);
    create_history_file(unit, "GrecO2.out", recombiners, "G_box_", n, TITLE);
    create_history_file(unit, "Grecv.out", recombiners, "G_box_", n, TITLE);
    create_history_file(unit, "M_recH2.out", recombiners, "M_box_", n, TITLE);
    create_history_file(unit, "M_recO2.out", recombiners, "M_box_", n, TITLE);
    create_history_file(unit, "M_recv.out", recombiners, "M_box_", n, TITLE);
    create_dust_files(s, unit, TITLE);
    create_flow_source_files(s, unit, TITLE);
    create_wall_files(s, unit, TITLE);
}

// One record to each selected gas-state file, then the dust, flow and source, and
// wall files.
void append_records(State &s, HistoryFile &unit, float TIME, I4 NSKIP) {
    const I4 n = s.NBOX;
    auto record = [&](const char *name, I4 count, auto value) {
        append_values(unit, name, NSKIP, TIME, count, value);
    };
    // Per-box values with the total over the boxes as an untitled last column.
    auto record_total = [&](const char *name, float total, auto value) {
        // The address of the total is passed as an extra, untitled last column after the n per-box
        // values.
        append_values(unit, name, NSKIP, TIME, n, value, &total);
    };
    // Degrees Celsius unless the kelvin switch is on, in single precision.
    auto unit_temperature = [&](float t) { return s.TKELV != 0 ? t : t - 273.15f; };

    if (s.SCRPRT > 0)
        append_record(unit, "Screen.out", NSKIP, RecordLine(TIME).add(s.DT).add(s.P1(1)));
    if (s.TPRT > 0)
        record("T.out", n + s.NENV, [&](I4 i) { return unit_temperature(s.T1(i)); });
    if (s.PPRT > 0)
        record("P.out", n, [&](I4 i) { return s.P1(i); });
    if (s.WPRT > 0) {
        record("Water_m.out", n, [&](I4 i) { return s.VWAT0(i); });
        record("Water_t.out", n, [&](I4 i) { return unit_temperature(s.TWAT0(i)); });
    }

    // Mole fractions: partial density x AMJU / ROGAS, then divided by the molar mass.
    A1<float, 40> VECTOR;
    // VECTOR is computed once and shared by the four concentration files below.
    for (I4 i = 1; i <= n; ++i)
        VECTOR(i) = s.AMJU(i) / s.ROGAS(i);
    if (s.VPRT > 0) {
        // The partial density is divided by ROGAS, multiplied by AMJU and divided by the species
        // molar mass. For example, ROV 0.1, ROGAS 1.0 and AMJU 0.029 give 0.1 * 0.029 / 0.018 ≈
        // 0.161.
        record("C_v.out", n, [&](I4 i) { return s.ROV(i) * VECTOR(i) / AM_V; });
        record("Ro_v.out", n, [&](I4 i) { return s.ROV(i); });
        record_total("Vapour_m.out", s.VMAST, [&](I4 i) { return s.VMAS(i); });
    }
    if (s.O2PRT > 0) {
        record("C_O2.out", n, [&](I4 i) { return s.ROO2(i) * VECTOR(i) / AM_O2; });
        record("Ro_O2.out", n, [&](I4 i) { return s.ROO2(i); });
        record_total("O2_m.out", s.O2MAST, [&](I4 i) { return s.O2MAS(i); });
    }
    if (s.N2PRT > 0) {
        record("C_N2.out", n, [&](I4 i) { return s.ROAR(i) * VECTOR(i) / AM_N2; });
        record("Ro_N2.out", n, [&](I4 i) { return s.ROAR(i); });
        record_total("N2_m.out", s.AN2MAST, [&](I4 i) { return s.AN2MAS(i); });
    }
    if (s.IDIAGN > 0) {
        record("C_H2.out", n, [&](I4 i) { return s.ROH2(i) * VECTOR(i) / AM_H2; });
        record("Ro_H2.out", n, [&](I4 i) { return s.ROH2(i); });
        record_total("H2_m.out", s.H2MAST, [&](I4 i) { return s.H2MAS(i); });
        if (largest_recombiner_count(s) > 0) {
            record("GrecH2.out", n, [&](I4 i) { return s.SCHREC(i); });
            record("GrecO2.out", n, [&](I4 i) { return s.SCHMO2(i); });
            record("Grecv.out", n, [&](I4 i) { return s.SCHMV(i); });
            record_total("M_recH2.out", s.H2RECT, [&](I4 i) { return s.H2REC(i) + s.AN_RECH2(i); });
            record_total("M_recO2.out", s.O2RECT, [&](I4 i) { return s.O2REC(i) + s.AN_RECO2(i); });
            record_total("M_recv.out", s.VRECT, [&](I4 i) { return s.VREC(i) + s.AN_RECV(i); });
        }
    }
    // Dust records depend on DSTPRT; the flow, source and wall records below are handed on at
    // every call, with the same NSKIP as the gas files.
    if (s.DSTPRT > 0)
        OUTDUST(s, n, 4, TIME, packed(s.RODUSTCOMP, n), packed(s.GDUSTCOMP, n),
                packed(s.GAMDUSTCOMPSED, n), packed(s.SDUSTCOMPM, n), view(s.SDUSTM),
                packed(s.DUSTCOMPVM, n), view(s.DUSTVM), packed(s.DUSTCOMPSEDM, n),
                view(s.DUSTSEDM), NSKIP);
    write_flow_source_records(s, unit, TIME, NSKIP);
    // TWALL is passed packed with NWALL rows from column 0, the layout OUTTW receives together
    // with NWSTEP.
    OUTTW(s, s.NWALL, s.NPMAX, view(s.NWSTEP), packed(s.TWALL, s.NWALL, 1, 0), view(s.TWPRT),
          s.TKELV, TIME, NSKIP);
}

} // namespace

void BOXOUT(State &s, float &TIME) {
    auto &memo = s.memo.BOXOUT;
    write_source_log(s, TIME);
    compute_tallies(s);
    write_status_line(s, TIME);

    // The history files share one channel taken from the free-channel registry; each file is
    // opened and closed on it in turn.
    HistoryFile unit(s.channels, LUNFRI(s));
    // FIRST is cleared in both first-call branches, so creating or positioning happens only once
    // per run.
    if (memo.FIRST && !s.RESTRT) {
        memo.FIRST = false;
        // The title table is allocated only while the files are created and is freed when this
        // branch ends.
        auto TITLE = std::make_unique<TitleTable>();
        create_history_files(s, unit, *TITLE);
    } else if (memo.FIRST) {
        // Continuing a run: every file of this call replaces its records from the
        // continuation time on, positioned after the lines "Screen.out" keeps.
        memo.FIRST = false;
        // The number of lines that "Screen.out" keeps up to the continuation time is used as NSKIP
        // for every file of this call.
        memo.NSKIP = IPOSIF(s, unit.channel(), "Screen.out");
    } else {
        // After the first call NSKIP is 0, so records are only appended and earlier ones are not
        // replaced again.
        memo.NSKIP = 0;
    }
    append_records(s, unit, TIME, memo.NSKIP);
}

} // namespace koral
