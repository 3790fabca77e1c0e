/*
 * Names, creates and appends the per-wall node temperature history files: create_wall_files sets
 * up each wall's file from its name and TWPRT, and each OUTTW call then appends one record per
 * selected wall.
 */
#include "output/wall_history.h"

#include "util/free_channel.h"
#include "util/text.h"

namespace koral {

std::string wall_file_name(I4 wall) {
    std::string digits(6, ' ');
    I4 length = 0;
    PCVTIS(wall, digits, length);
    std::string name = "T_wall_" + digits.substr(0, static_cast<std::size_t>(length)) + ".out";
    // A name over 14 characters raises an index fault instead of being returned.
    if (name.size() > 14) // the name field holds 14 characters
        index_fault(static_cast<long>(name.size()), 1, 14);
    return name;
}

void create_wall_files(State &s, HistoryFile &unit, TitleTable &TITLE) {
    for (I4 i = 1; i <= s.NWALL; ++i)
        create_history_file(unit, wall_file_name(i), s.TWPRT(i) > 0, "Nod___", s.NWSTEP(i) + 1,
                            TITLE);
}

void OUTTW(State &s, I4 NWALL, I4 NPMAX, View1<I4> NWSTEP, View2<double> TWALL, View1<I4> TWPRT,
           I4 TKELV, float TIME, I4 NSKIP) {
    (void)NPMAX; // the node extent of the layout; TWALL checks against its storage
    HistoryFile unit(s.channels, LUNFRI(s));
    for (I4 i = 1; i <= NWALL; ++i) {
        // Walls whose TWPRT is not positive are skipped, as at creation.
        if (TWPRT(i) <= 0)
            continue;
        RecordLine line(TIME, 101);
        // Nodes 0..NWSTEP(i) inclusive give NWSTEP(i)+1 columns, the count of titles at creation.
        for (I4 j = 0; j <= NWSTEP(i); ++j) {
            const double t = TWALL(i, j);
            line.add(TKELV != 0 ? t : t - 273.15);
        }
        append_record(unit, wall_file_name(i), NSKIP, line);
    }
}

} // namespace koral
