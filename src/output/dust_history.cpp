/*
 * Writes the dust-component history files. create_dust_files runs once and makes 24 files, six
 * families of four components each. OUTDUST then appends one time-stamped record to each file on
 * every call. Each family is a four-entry name table, and name_of picks a name by component number
 * k, so the per-component loops find their file with no other lookup. Every record goes through
 * append_record with NSKIP, which drops the lines after the first NSKIP before the new record is
 * written.
 */
#include "output/dust_history.h"

#include <array>

#include "util/free_channel.h"

namespace koral {

namespace {

// File names by family, components in the order caesium, strontium, iodine, nul.
using Names = std::array<const char *, 4>;
constexpr Names DENSITY = {"Ro_dust_Cs.out", "Ro_dust_Sr.out", "Ro_dust_I.out", "Ro_dst_nul.out"};
constexpr Names AIRBORNE = {"M_Cs_vol.out", "M_Sr_vol.out", "M_I_vol.out", "M_nul_vol.out"};
constexpr Names SEDIMENTED = {"M_Cs_sed.out", "M_Sr_sed.out", "M_I_sed.out", "M_nul_sed.out"};
constexpr Names SED_RATE = {"G_Cs_sed.out", "G_Sr_sed.out", "G_I_sed.out", "G_nul_sed.out"};
constexpr Names SOURCE = {"G_dust_Cs.out", "G_dust_Sr.out", "G_dust_I.out", "G_dust_nul.out"};
constexpr Names INJECTED = {"M_dust_Cs.out", "M_dust_Sr.out", "M_dust_I.out", "M_dust_nul.out"};

// Turns a 1-based component number into an index into the name table. For example, k = 2 gives
// names[1], which is "M_Sr_vol.out" in AIRBORNE. A k outside 1..4 goes to index_fault before the
// array is read.
const char *name_of(const Names &names, I4 k) {
    if (k < 1 || k > 4)
        index_fault(k, 1, 4);
    return names[static_cast<std::size_t>(k - 1)];
}

} // namespace

// The single DSTPRT switch selects or deletes all 24 files together. The header always has NBOX
// titles, so in the three inventory families the extra total column stays untitled. Three families
// share the prefix "M_dust", so their headers look the same.
void create_dust_files(State &s, HistoryFile &unit, TitleTable &TITLE) {
    const bool selected = s.DSTPRT >= 1;
    const struct {
        const Names &names;
        const char *prefix;
    } families[] = {{DENSITY, "Ro_dst"},  {AIRBORNE, "M_dust"}, {SEDIMENTED, "M_dust"},
                    {SED_RATE, "G_dust"}, {SOURCE, "G_dust"},   {INJECTED, "M_dust"}};
    for (const auto &family : families)
        for (const char *name : family.names)
            create_history_file(unit, name, selected, family.prefix, s.NBOX, TITLE);
}

void OUTDUST(State &s, I4 NBOX, I4 NCOMP, float TIME, View2<float> RODUSTCOMP,
             View2<float> GDUSTCOMP, View2<float> GAMDUSTCOMPSED, View2<double> SDUSTCOMPM,
             View1<double> SDUSTM, View2<double> DUSTCOMPVM, View1<double> DUSTVM,
             View2<double> DUSTCOMPSEDM, View1<double> DUSTSEDM, I4 NSKIP) {
    // One unit serves every file in turn, because append_record opens and closes it around each
    // record.
    HistoryFile unit(s.channels, LUNFRI(s));

    // A per-box single-precision column of component k.
    auto per_box = [&](const Names &names, View2<float> table) {
        // The loop runs only up to NCOMP. With NCOMP = 3, the fourth file of each family gets no
        // record, and an NCOMP above 4 reaches index_fault in name_of.
        for (I4 k = 1; k <= NCOMP; ++k) {
            RecordLine line(TIME);
            for (I4 i = 1; i <= NBOX; ++i)
                line.add(table(i, k));
            append_record(unit, name_of(names, k), NSKIP, line);
        }
    };
    // A per-box inventory of component k with its stored total.
    auto inventory = [&](const Names &names, View2<double> table, View1<double> total) {
        for (I4 k = 1; k <= NCOMP; ++k) {
            RecordLine line(TIME);
            for (I4 i = 1; i <= NBOX; ++i)
                line.add(static_cast<float>(table(i, k)));
            line.add(static_cast<float>(total(k)));
            append_record(unit, name_of(names, k), NSKIP, line);
        }
    };

    per_box(DENSITY, RODUSTCOMP);
    inventory(AIRBORNE, DUSTCOMPVM, DUSTVM);
    // The sedimentation rate is not stored but formed per box as GAMDUSTCOMPSED times RODUSTCOMP.
    // For example, 0.01 and 2.0 give 0.02. No total column is added here.
    for (I4 k = 1; k <= NCOMP; ++k) {
        RecordLine line(TIME);
        for (I4 i = 1; i <= NBOX; ++i)
            line.add(GAMDUSTCOMPSED(i, k) * RODUSTCOMP(i, k));
        append_record(unit, name_of(SED_RATE, k), NSKIP, line);
    }
    inventory(SEDIMENTED, DUSTCOMPSEDM, DUSTSEDM);
    per_box(SOURCE, GDUSTCOMP);
    inventory(INJECTED, SDUSTCOMPM, SDUSTM);
}

} // namespace koral
