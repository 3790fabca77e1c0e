#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "output/boxout.h"
#include "output/number_format.h"
#include "output_test_support.h"
#include "support/histories.h"

namespace koral {

using testing_support::GASES;
using testing_support::read_lines;
using testing_support::write_text;
namespace fs = std::filesystem;

namespace {

// Three boxes, two environment boxes, two junctions, two walls (1 and 10 grid steps),
// every history-file switch on as the model reader sets them, one recombiner in box 2.
void fill_model(State &s) {
    s.NBOX = 3;
    s.NENV = 2;
    s.NCONN = 2;
    s.TPRT = s.PPRT = s.IDIAGN = s.VPRT = s.O2PRT = s.N2PRT = s.WPRT = s.TGPRT = s.GVPRT = 1;
    s.JPRT = s.SCRPRT = s.DSTPRT = s.RGPRT = 1;
    s.TKELV = 0;
    for (I4 w = 1; w <= 50; ++w)
        s.TWPRT(w) = 1;
    const float vol[] = {10.0f, 20.0f, 30.0f};
    const float t1[] = {273.2f, 373.15f, 300.0f, 280.0f, 290.0f};
    const float rov[] = {0.01f, 0.02f, 0.5f}, roo2[] = {0.25f, 0.2f, 0.0f};
    const float roar[] = {0.9f, 0.8f, 0.0f}, roh2[] = {0.002f, 0.001f, 0.0f};
    for (I4 i = 1; i <= 3; ++i) {
        s.VOL(i) = vol[i - 1];
        s.ROV(i) = rov[i - 1];
        s.ROO2(i) = roo2[i - 1];
        s.ROAR(i) = roar[i - 1];
        s.ROH2(i) = roh2[i - 1];
        s.ROGAS(i) = s.ROV(i) + s.ROO2(i) + s.ROAR(i) + s.ROH2(i);
        s.AMJU(i) = s.ROGAS(i) / (s.ROV(i) / 0.018f + s.ROO2(i) / 0.032f + s.ROAR(i) / 0.028f +
                                  s.ROH2(i) / 0.002f);
        s.P1(i) = 1.0e5 + 1.0e4 * (i - 1);
        s.VWAT0(i) = 5.0f * i;
        s.TWAT0(i) = 323.15f;
    }
    for (I4 i = 1; i <= 5; ++i)
        s.T1(i) = t1[i - 1];
    s.P1(1) = 100050.0000001; // rounds up only from double precision
    s.NUMREK(2) = 1;
    s.SCHREC(2) = 1e-4f;
    s.H2REC(2) = 0.5f;
    s.AN_RECH2(2) = 2.0f;
    // Junction 1 runs from box 1 to box 2, junction 2 from box 2 to box 3.
    s.IVCONN(1) = 1;
    s.IVCONN(2) = 2;
    s.IVCONN(3) = 2;
    s.IVCONN(4) = 3;
    s.VEL1(1) = 2.0f;
    s.VEL1(2) = -1.0f;
    s.VELGAS(1) = 2.0f;
    s.VELGAS(2) = -1.0f;
    s.SEC(1) = 0.5f;
    s.SEC(2) = 0.25f;
    // Box 2 condenses, box 3 evaporates.
    s.DCONDV(2) = 20.0f;
    s.SCONDV(2) = 0.1f;
    s.SCONDV(3) = 0.05f;
    s.GRON2(1) = 45.0f;
    s.TGROAR(1) = 299.15f;
    s.TGROV(1) = 400.0f;
    // Dust: component c in box i holds 10 c + i, laid out with NBOX as leading dimension.
    auto ro = packed(s.RODUSTCOMP, 3), gam = packed(s.GAMDUSTCOMPSED, 3);
    auto vm = packed(s.DUSTCOMPVM, 3);
    for (I4 c = 1; c <= 4; ++c) {
        for (I4 i = 1; i <= 3; ++i) {
            ro(i, c) = 10.0f * c + i;
            gam(i, c) = 0.5f;
            vm(i, c) = 100.0 * c + i;
        }
        s.DUSTVM(c) = 1000.0 * c;
    }
    // Walls: node j of wall w at 273.2 + 10 (w - 1) + j K, laid out with NWALL rows.
    s.NWALL = 2;
    s.NWSTEP(1) = 1;
    s.NWSTEP(2) = 10;
    s.NPMAX = 10;
    auto tw = packed(s.TWALL, 2, 1, 0);
    for (I4 w = 1; w <= 2; ++w)
        for (I4 j = 0; j <= s.NWSTEP(w); ++j)
            tw(w, j) = 273.2 + 10.0 * (w - 1) + j;
    s.DT = 0.25f;
    s.DTNEW = 0.5f;
}

std::string titled_header(const std::string &prefix, int n) {
    std::string line = "  Time        ";
    for (int k = 1; k <= n; ++k) {
        std::string title = prefix + "_" + std::to_string(k);
        title.resize(12, ' ');
        line += title;
    }
    return line;
}

// The values of a record line after the time.
std::vector<std::string> values(const std::string &record) {
    std::vector<std::string> v;
    for (std::size_t k = 12; k + 11 <= record.size(); k += 12)
        v.push_back(record.substr(k, 11));
    return v;
}

std::string second_line(const char *name) {
    return read_lines(name).at(1);
}

} // namespace

class Boxout : public testing_support::InTempFolder {
  protected:
    std::unique_ptr<State> s = std::make_unique<State>();
    void SetUp() override {
        InTempFolder::SetUp();
        fill_model(*s);
    }
    std::string call(float time) {
        ::testing::internal::CaptureStdout();
        BOXOUT(*s, time);
        return ::testing::internal::GetCapturedStdout();
    }
};

TEST_F(Boxout, FirstCallCreatesEveryFileAndEachCallAddsOneRecord) {
    A1<float, 10> *sources[] = {&s->GROW0,  &s->EGROW0, &s->GROV0,  &s->EGROV0, nullptr,
                                &s->GROH2,  nullptr,    &s->GRON2,  &s->GROO2,  &s->GROVAR,
                                &s->TGROAR, nullptr,    &s->GROOUT, &s->GWOUT,  nullptr,
                                &s->GSPR0,  &s->ESPR0};
    for (int k = 0; k < 17; ++k)
        if (sources[k] != nullptr)
            (*sources[k])(3) = static_cast<float>(k + 1);
    std::string console = call(1.0f);
    console += call(2.0f);
    EXPECT_EQ(console, "  Time: 1.00000000   TimeStep: 0.500000000   Press: 100050.000\n"
                       "  Time: 2.00000000   TimeStep: 0.500000000   Press: 100050.000\n");

    // Every fixed-name file (box 2 has a recombiner) and the two wall files.
    auto files = testing_support::fixed_history_files(3, 2, 2, true);
    files.push_back({"T_wall_1.out", "Nod___", 2, 2});
    files.push_back({"T_wall_2.out", "Nod___", 11, 11});
    ASSERT_EQ(files.size(), 65u + 2u);

    for (const auto &f : files) {
        const auto lines = read_lines(f.name);
        ASSERT_EQ(lines.size(), 3u) << f.name;
        if (f.prefix != nullptr) {
            EXPECT_EQ(lines[0], titled_header(f.prefix, f.titles)) << f.name;
        }
        EXPECT_EQ(lines[1].substr(0, 11), "0.10000E+01") << f.name;
        EXPECT_EQ(lines[2].substr(0, 11), "0.20000E+01") << f.name;
        EXPECT_EQ(lines[1].size(), 11u + 12u * f.values) << f.name;
        EXPECT_EQ(lines[2].size(), 11u + 12u * f.values) << f.name;
    }
    EXPECT_EQ(read_lines("Screen.out")[0], "   Time        TimeStep    Pressure ");
    EXPECT_EQ(read_lines("M_sour_RIG.out")[0], "  Time        M_Ar        M_Kr        M_Xe      ");
    EXPECT_FALSE(fs::exists("T_wall_3.out"));
    EXPECT_FALSE(s->channels.is_connected(9));

    // The source log: 18 lines per call, the per-box lines in the record layout.
    s->channels.flush_1000();
    const auto log = read_lines("fort.1000");
    ASSERT_EQ(log.size(), 36u);
    EXPECT_EQ(log[7], "0.10000E+01  0.4500E+02  0.0000E+00  0.8000E+01");
    EXPECT_EQ(log[10], "0.10000E+01  0.2991E+03  0.0000E+00  0.1100E+02"); // kelvin
    // Each source on its own line: box 3 holds the line number of the source.
    for (int k = 0; k < 17; ++k) {
        if (k == 4 || k == 6 || k == 11 || k == 14) {
            EXPECT_EQ(log[k], "") << "line " << k + 1;
        } else {
            ASSERT_EQ(log[k].size(), 47u) << "line " << k + 1;
            EXPECT_EQ(log[k].substr(36), format_e(k + 1, 11, 4)) << "line " << k + 1;
        }
    }
    EXPECT_EQ(log[17], " -----------------------------");
    EXPECT_EQ(log[18].substr(0, 11), "0.20000E+01");
    EXPECT_EQ(log[35], " -----------------------------");
}

TEST_F(Boxout, RecordValuesAndConversions) {
    call(1.0f);
    using V = std::vector<std::string>;
    // Celsius in single precision for boxes and pools: 273.2 K is 0.050018 degrees.
    EXPECT_EQ(values(second_line("T.out")),
              (V{" 0.5002E-01", " 0.1000E+03", " 0.2685E+02", " 0.6850E+01", " 0.1685E+02"}));
    EXPECT_EQ(values(second_line("Water_t.out"))[0], " 0.5000E+02");
    EXPECT_EQ(values(second_line("Tg_v.out"))[0], " 0.4000E+03"); // kelvin
    // Pressures from double precision.
    EXPECT_EQ(values(second_line("P.out")), (V{" 0.1001E+06", " 0.1100E+06", " 0.1200E+06"}));
    EXPECT_EQ(values(second_line("Screen.out")), (V{" 0.2500E+00", " 0.1001E+06"}));
    // Mole fractions; box 3 holds vapour only.
    EXPECT_EQ(values(second_line("C_v.out"))[2], " 0.1000E+01");
    EXPECT_EQ(values(second_line("C_O2.out"))[2], " 0.0000E+00");
    // Masses with their untitled total; the recombined amount since the start.
    EXPECT_EQ(values(second_line("Vapour_m.out")),
              (V{" 0.1000E+00", " 0.4000E+00", " 0.1500E+02", " 0.1550E+02"}));
    EXPECT_EQ(values(second_line("M_recH2.out")),
              (V{" 0.0000E+00", " 0.2500E+01", " 0.0000E+00", " 0.2500E+01"}));
    EXPECT_EQ(values(second_line("GrecH2.out"))[1], " 0.1000E-03");
    // Bulk condensation: box 2 condenses, box 3 evaporates, signed total last.
    EXPECT_EQ(values(second_line("Cond_v.out")),
              (V{" 0.0000E+00", " 0.3000E+00", "-0.5000E-01", " 0.2500E+00"}));
    // Junction flows from the donor box: box 1 forward, box 3 backward.
    EXPECT_EQ(values(second_line("G_connct.out")), (V{" 0.1162E+01", "-0.1250E+00"}));
    EXPECT_EQ(values(second_line("Vel.out")), (V{" 0.2000E+01", "-0.1000E+01"}));
}

} // namespace koral

namespace koral {

using V = std::vector<std::string>;

TEST_F(Boxout, PackedDustAndWallTablesFeedTheirColumns) {
    packed(s->DUSTCOMPSEDM, 3)(2, 2) = 100050.0000001; // 0.1001E+06 only from double precision
    s->DUSTSEDM(2) = 100050.0000001;
    packed(s->SDUSTCOMPM, 3)(3, 4) = 7.0;
    s->SDUSTM(4) = 8.0;
    call(1.0f);
    EXPECT_EQ(values(second_line("Ro_dust_Sr.out")),
              (V{" 0.2100E+02", " 0.2200E+02", " 0.2300E+02"}));
    EXPECT_EQ(values(second_line("Ro_dst_nul.out")),
              (V{" 0.4100E+02", " 0.4200E+02", " 0.4300E+02"}));
    EXPECT_EQ(values(second_line("G_I_sed.out")), (V{" 0.1550E+02", " 0.1600E+02", " 0.1650E+02"}));
    // Airborne masses with the stored total, not a sum of the columns.
    EXPECT_EQ(values(second_line("M_I_vol.out")),
              (V{" 0.3010E+03", " 0.3020E+03", " 0.3030E+03", " 0.3000E+04"}));
    // Sedimented and injected masses: the double-precision inventories are converted
    // to single precision before they are formatted.
    EXPECT_EQ(values(second_line("M_Sr_sed.out")),
              (V{" 0.0000E+00", " 0.1000E+06", " 0.0000E+00", " 0.1000E+06"}));
    EXPECT_EQ(values(second_line("M_dust_nul.out")),
              (V{" 0.0000E+00", " 0.0000E+00", " 0.7000E+01", " 0.8000E+01"}));
    EXPECT_EQ(values(second_line("M_Sr_vol.out"))[3], " 0.2000E+04");
    // Wall nodes 0..NWSTEP in degrees Celsius formed in double precision.
    EXPECT_EQ(values(second_line("T_wall_1.out")), (V{" 0.5000E-01", " 0.1050E+01"}));
    const V wall2 = values(second_line("T_wall_2.out"));
    ASSERT_EQ(wall2.size(), 11u);
    EXPECT_EQ(wall2[0], " 0.1005E+02");
    EXPECT_EQ(wall2[10], " 0.2005E+02");
}

TEST_F(Boxout, ConcentrationsAreFormedInSinglePrecisionProductFirst) {
    // Compositions whose last digit differs when the fraction is formed in double
    // precision or divided by the molar mass before the product.
    auto compose = [&](I4 i, float rov, float roo2, float roar, float roh2) {
        s->ROV(i) = rov;
        s->ROO2(i) = roo2;
        s->ROAR(i) = roar;
        s->ROH2(i) = roh2;
        s->ROGAS(i) = rov + roo2 + roar + roh2;
        s->AMJU(i) = s->ROGAS(i) / (rov / 0.018f + roo2 / 0.032f + roar / 0.028f + roh2 / 0.002f);
    };
    compose(1, 0.730026782f, 0.142695218f, 0.231493905f, 0.0f);
    compose(2, 0.368687809f, 0.536776364f, 0.674642086f, 0.0277696438f);
    call(1.0f);
    EXPECT_EQ(values(second_line("C_v.out"))[0], " 0.7612E+00");
    EXPECT_EQ(values(second_line("C_N2.out"))[1], " 0.3203E+00");
    EXPECT_EQ(values(second_line("C_H2.out"))[1], " 0.1846E+00");
}

TEST_F(Boxout, NobleGasFilesFollowTheirDensitiesAndSources) {
    // Box 1 holds some of each noble gas, box 3 xenon besides its vapour; AMJU is the
    // molar mass of all seven gases.
    auto compose = [&](I4 i, std::array<float, 7> ro) {
        s->ROV(i) = ro[0];
        s->ROO2(i) = ro[1];
        s->ROAR(i) = ro[2];
        s->ROH2(i) = ro[3];
        s->ROARG(i) = ro[4];
        s->ROKR(i) = ro[5];
        s->ROXE(i) = ro[6];
        float rogas = 0.0f, moles = 0.0f;
        for (int g = 0; g < 7; ++g) {
            rogas += ro[g];
            moles += ro[g] / GASES[g].M;
        }
        s->ROGAS(i) = rogas;
        s->AMJU(i) = rogas / moles;
    };
    compose(1, {0.01f, 0.25f, 0.9f, 0.002f, 0.05f, 0.02f, 0.01f});
    compose(3, {0.5f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.1f});
    s->GROARG(2) = 1.0e-3f;
    s->GROKR(1) = 2.0e-3f;
    s->GROXE(3) = 3.0e-3f;
    s->SSOURS_RIG(1) = 4.0f;
    s->SSOURS_RIG(2) = 5.0f;
    s->SSOURS_RIG(3) = 6.0f;
    call(1.0f);
    auto number = [](const std::string &field) {
        float v = 0;
        EXPECT_TRUE(read_e(field, 4, v)) << field;
        return v;
    };
    EXPECT_EQ(values(second_line("Ro_Ar.out")), (V{" 0.5000E-01", " 0.0000E+00", " 0.0000E+00"}));
    EXPECT_EQ(values(second_line("Ro_Kr.out"))[0], " 0.2000E-01");
    EXPECT_EQ(values(second_line("Ro_Xe.out")), (V{" 0.1000E-01", " 0.0000E+00", " 0.1000E+00"}));
    // Masses: density times volume, then the total.
    EXPECT_EQ(values(second_line("Ar_m.out")),
              (V{" 0.5000E+00", " 0.0000E+00", " 0.0000E+00", " 0.5000E+00"}));
    EXPECT_EQ(values(second_line("Kr_m.out"))[3], " 0.2000E+00");
    EXPECT_EQ(values(second_line("Xe_m.out")),
              (V{" 0.1000E+00", " 0.0000E+00", " 0.3000E+01", " 0.3100E+01"}));
    EXPECT_EQ(values(second_line("G_Ar.out")), (V{" 0.0000E+00", " 0.1000E-02", " 0.0000E+00"}));
    EXPECT_EQ(values(second_line("G_Kr.out"))[0], " 0.2000E-02");
    EXPECT_EQ(values(second_line("G_Xe.out"))[2], " 0.3000E-02");
    EXPECT_EQ(values(second_line("M_sour_RIG.out")),
              (V{" 0.4000E+01", " 0.5000E+01", " 0.6000E+01"}));
    // Mole fractions: each gas's share of the moles, and the seven add up to one.
    for (I4 i : {1, 3}) {
        const float ro[7] = {s->ROV(i),   s->ROO2(i), s->ROAR(i), s->ROH2(i),
                             s->ROARG(i), s->ROKR(i), s->ROXE(i)};
        double moles = 0.0;
        for (int g = 0; g < 7; ++g)
            moles += ro[g] / GASES[g].M;
        double sum = 0.0;
        for (int g = 0; g < 7; ++g) {
            const float c = number(values(second_line(GASES[g].fraction))[i - 1]);
            const double expected = ro[g] / GASES[g].M / moles; // to the four digits written
            EXPECT_NEAR(c, expected, 5e-4 * expected) << GASES[g].fraction << " box " << i;
            sum += c;
        }
        EXPECT_NEAR(sum, 1.0, 5e-4) << "box " << i;
    }
}

// Every file with a total: the total is the sum of the box columns, each account summed
// with its own gas or component (distinct in every box here).
TEST_F(Boxout, EveryTotalIsTheSumOfItsBoxColumns) {
    for (I4 i = 1; i <= 3; ++i) {
        const float f = static_cast<float>(i);
        s->H2REC(i) = 0.5f * f, s->AN_RECH2(i) = 0.125f * f;
        s->O2REC(i) = 4.0f * f, s->AN_RECO2(i) = 1.0f + f;
        s->VREC(i) = 4.5f * f, s->AN_RECV(i) = 3.0f - f;
        s->ROARG(i) = 0.01f * f, s->ROKR(i) = 0.02f / f, s->ROXE(i) = 0.003f * f * f;
        s->SCONDV(i) = 0.25f * f;
    }
    // The dust inventories with their totals: component c in box i holds c (10 + i) for
    // the airborne mass, c + i for the deposited and c i for the injected mass.
    auto vm = packed(s->DUSTCOMPVM, 3), sed = packed(s->DUSTCOMPSEDM, 3);
    auto injected = packed(s->SDUSTCOMPM, 3);
    for (I4 c = 1; c <= 4; ++c) {
        s->DUSTVM(c) = s->DUSTSEDM(c) = s->SDUSTM(c) = 0.0;
        for (I4 i = 1; i <= 3; ++i) {
            vm(i, c) = c * (10.0 + i);
            sed(i, c) = c + i;
            injected(i, c) = c * i;
            s->DUSTVM(c) += vm(i, c);
            s->DUSTSEDM(c) += sed(i, c);
            s->SDUSTM(c) += injected(i, c);
        }
    }
    call(1.0f);
    int totals = 0;
    for (const auto &f : testing_support::fixed_history_files(3, 2, 2, true))
        if (f.prefix != nullptr && f.values == f.titles + 1) {
            SCOPED_TRACE(f.name);
            const auto history = testing_support::read_history(f.name);
            ASSERT_TRUE(history.has_total());
            testing_support::expect_total_is_sum(history);
            ++totals;
        }
    EXPECT_EQ(totals, 23);
}

TEST_F(Boxout, KelvinSwitchWritesStoredTemperatures) {
    s->TKELV = 1;
    call(1.0f);
    EXPECT_EQ(values(second_line("T.out"))[1], " 0.3731E+03");
    EXPECT_EQ(values(second_line("T_wall_1.out"))[0], " 0.2732E+03");
}

TEST_F(Boxout, DeselectedFilesAreDeletedEvenWhenLeftByAnEarlierRun) {
    for (const char *name : {"GrecH2.out", "M_recv.out", "Ro_dst_nul.out", "M_dust_Cs.out",
                             "Vel.out", "G_connct.out", "T_wall_2.out", "P.out"})
        write_text(name, "left by an earlier run\n");
    s->NUMREK(2) = 0; // no recombiner anywhere
    s->DSTPRT = 0;
    s->JPRT = 0;
    s->TWPRT(2) = 0;
    call(1.0f);
    call(2.0f);
    for (const char *name : {"GrecH2.out", "GrecO2.out", "Grecv.out", "M_recH2.out", "M_recO2.out",
                             "M_recv.out", "Ro_dust_Cs.out", "Ro_dst_nul.out", "M_dust_Cs.out",
                             "Vel.out", "G_connct.out", "T_wall_2.out"})
        EXPECT_FALSE(fs::exists(name)) << name;
    // A selected file left by an earlier run starts anew with its header.
    const auto p = read_lines("P.out");
    ASSERT_EQ(p.size(), 3u);
    EXPECT_EQ(p[0], "  Time        P_box__1    P_box__2    P_box__3    ");
    EXPECT_TRUE(fs::exists("T_wall_1.out"));
}

TEST_F(Boxout, NoJunctionsAndARemovedFileComingBack) {
    s->NCONN = 0;
    call(1.0f);
    EXPECT_EQ(read_lines("Vel.out"), (V{"  Time        ", "0.10000E+01"}));
    EXPECT_EQ(read_lines("G_connct.out"), (V{"  Time        ", "0.10000E+01"}));
    fs::remove("T.out");
    call(2.0f);
    const auto t = read_lines("T.out"); // created again by its record, without a header
    ASSERT_EQ(t.size(), 1u);
    EXPECT_EQ(t[0].substr(0, 11), "0.20000E+01");
}

TEST_F(Boxout, FailedOpenStopsTheRunNamingTheFile) {
    fs::create_directory("P.out");
    try {
        call(1.0f);
        FAIL() << "expected a run fault";
    } catch (const RunFault &f) {
        ::testing::internal::GetCapturedStdout();
        EXPECT_NE(std::string(f.what()).find("P.out"), std::string::npos) << f.what();
    }
}

TEST_F(Boxout, RecordsFollowTheirOwnOrderUpToAFailedFile) {
    // A file that cannot be opened at the second call stops it: the files before it in
    // the record order have their second record, those after it do not.
    struct Case {
        const char *failing;
        std::vector<const char *> written, not_written;
    } cases[] = {
        {"P.out", {"Screen.out", "T.out"}, {"Water_m.out", "O2_m.out", "C_v.out"}},
        {"Vapour_m.out",
         {"P.out", "Water_t.out", "C_v.out", "Ro_v.out"},
         {"N2_m.out", "O2_m.out", "C_O2.out", "Cond_v.out"}},
    };
    for (const Case &c : cases) {
        fill_model(*s);
        s->memo.BOXOUT.FIRST = true;
        call(1.0f);
        fs::remove(c.failing);
        fs::create_directory(c.failing);
        float time = 2.0f;
        ::testing::internal::CaptureStdout();
        EXPECT_THROW(BOXOUT(*s, time), RunFault) << c.failing;
        ::testing::internal::GetCapturedStdout();
        for (const char *name : c.written)
            EXPECT_EQ(read_lines(name).size(), 3u) << c.failing << ": " << name;
        for (const char *name : c.not_written)
            EXPECT_EQ(read_lines(name).size(), 2u) << c.failing << ": " << name;
        fs::remove(c.failing);
    }
}

TEST_F(Boxout, ContinuationReplacesRecordsFromTheResumeTime) {
    // Only the screen and pressure files are kept in this run.
    s->TPRT = s->IDIAGN = s->VPRT = s->O2PRT = s->N2PRT = s->WPRT = s->TGPRT = s->GVPRT = 0;
    s->JPRT = s->DSTPRT = s->RGPRT = 0;
    s->NWALL = 0;
    s->RESTRT = true;
    const std::string earlier = "0.10000E+01  0.1000E+01\n"
                                "0.20000E+01  0.2000E+01\n"
                                "0.30000E+01  0.3000E+01\n";
    write_text("Screen.out", "header of screen\n" + earlier);
    write_text("P.out", "header of p\n" + earlier);
    s->TIME = 2.25; // resumes at TIME - DT = 2 s
    call(2.0f);
    s->TIME = 3.0;
    call(3.0f);
    for (const char *name : {"Screen.out", "P.out"}) {
        const auto lines = read_lines(name);
        ASSERT_EQ(lines.size(), 4u) << name;
        EXPECT_EQ(lines[0].substr(0, 9), "header of") << name;
        EXPECT_EQ(lines[1], "0.10000E+01  0.1000E+01") << name;
        EXPECT_EQ(lines[2].substr(0, 11), "0.20000E+01") << name;
        EXPECT_EQ(lines[3].substr(0, 11), "0.30000E+01") << name;
        EXPECT_NE(lines[2], "0.20000E+01  0.2000E+01") << name;
    }
}

} // namespace koral
