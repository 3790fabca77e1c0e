#pragma once
// Test support for the history files: small readers and writers of the files in the
// test's temporary working folder.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/files.h"
#include "support/temp_folder.h"

namespace koral::testing_support {

// A fixed-name history file: its title prefix (nullptr for a header of its own), the
// number of titles in its header and of values in each record.
struct HistoryFileLayout {
    std::string name;
    const char *prefix;
    int titles, values;
};

// The fixed-name history files of a model of nbox boxes, nenv environment boxes and
// nconn junctions: the 59 written at every output call and, when some box has
// recombiner units, the 6 recombiner files. The mass files carry the total over the
// boxes as an untitled last value.
inline std::vector<HistoryFileLayout> fixed_history_files(int nbox, int nenv, int nconn,
                                                          bool recombiners) {
    const int n = nbox, total = nbox + 1;
    std::vector<HistoryFileLayout> files = {
        {"Screen.out", nullptr, 3, 2},        {"T.out", "T_box_", n + nenv, n + nenv},
        {"Water_m.out", "M_box_", n, n},      {"Water_t.out", "T_box_", n, n},
        {"Vapour_m.out", "M_box_", n, total}, {"N2_m.out", "M_box_", n, total},
        {"O2_m.out", "M_box_", n, total},     {"P.out", "P_box_", n, n},
        {"C_v.out", "C_vap_", n, n},          {"Ro_v.out", "Ro_vap", n, n},
        {"C_O2.out", "C_O2__", n, n},         {"Ro_O2.out", "Ro_O2_", n, n},
        {"C_N2.out", "C_N2__", n, n},         {"Ro_N2.out", "Ro_N2_", n, n},
        {"C_H2.out", "C_H2__", n, n},         {"Ro_H2.out", "Ro_H2_", n, n},
        {"H2_m.out", "M_box_", n, total},     {"Cond_v.out", "Cond_v", n, total},
        {"Vel.out", "Veloty", nconn, nconn},  {"G_connct.out", "G_conn", nconn, nconn},
        {"G_v.out", "G_vapr", n, n},          {"Tg_v.out", "T_vapr", n, n},
        {"G_Ar.out", "G_Ar__", n, n},         {"G_Kr.out", "G_Kr__", n, n},
        {"G_Xe.out", "G_Xe__", n, n},         {"M_sour_RIG.out", nullptr, 4, 3},
        {"Ar_m.out", "M_box_", n, total},     {"Kr_m.out", "M_box_", n, total},
        {"Xe_m.out", "M_box_", n, total},     {"Ro_Ar.out", "Ro_Ar_", n, n},
        {"Ro_Kr.out", "Ro_Kr_", n, n},        {"Ro_Xe.out", "Ro_Xe_", n, n},
        {"C_Ar.out", "C_Ar__", n, n},         {"C_Kr.out", "C_Kr__", n, n},
        {"C_Xe.out", "C_Xe__", n, n},
    };
    for (const std::string c : {"Cs", "Sr", "I", "nul"}) {
        files.push_back({c == "nul" ? "Ro_dst_nul.out" : "Ro_dust_" + c + ".out", "Ro_dst", n, n});
        files.push_back({"M_" + c + "_vol.out", "M_dust", n, total});
        files.push_back({"M_" + c + "_sed.out", "M_dust", n, total});
        files.push_back({"G_" + c + "_sed.out", "G_dust", n, n});
        files.push_back({"G_dust_" + c + ".out", "G_dust", n, n});
        files.push_back({"M_dust_" + c + ".out", "M_dust", n, total});
    }
    if (recombiners) {
        const std::vector<HistoryFileLayout> recombiner_files = {
            {"GrecH2.out", "G_box_", n, n},      {"GrecO2.out", "G_box_", n, n},
            {"Grecv.out", "G_box_", n, n},       {"M_recH2.out", "M_box_", n, total},
            {"M_recO2.out", "M_box_", n, total}, {"M_recv.out", "M_box_", n, total},
        };
        files.insert(files.end(), recombiner_files.begin(), recombiner_files.end());
    }
    return files;
}

// The names of the recombiner history files.
inline const std::vector<std::string> &recombiner_history_files() {
    static const std::vector<std::string> names = {"GrecH2.out",  "GrecO2.out",  "Grecv.out",
                                                   "M_recH2.out", "M_recO2.out", "M_recv.out"};
    return names;
}

} // namespace koral::testing_support
