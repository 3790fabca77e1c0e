#pragma once
// History files of the junction flows, the bulk condensation, the steam source and
// the noble gases argon, krypton and xenon.
#include "core/state.h"
#include "output/history_file.h"

namespace koral {

// First output call: creates the eighteen files with their headers, or deletes those
// whose switch is not positive.
void create_flow_source_files(State &s, HistoryFile &unit, TitleTable &TITLE);

// One record to each selected file. The noble-gas masses are those the writer formed
// at the start of the call.
void write_flow_source_records(State &s, HistoryFile &unit, float TIME, I4 NSKIP);

} // namespace koral
