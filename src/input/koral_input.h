#pragma once
// The reader of the model file koral.input: machine constants, fixed settings, start
// values, the items of the file, the wall-data tests and the status.
//
// Status: 0 read and consistent; 1 the file exists but cannot be opened; 2 the layer
// ends of some wall do not increase; 3 to 6 a wall side names a box, environment box
// or surface group that does not exist (rows 1 to 4 of the wall-side table).
// A value that cannot be read, or that lies outside what the model can hold, ends
// the read with an InputError naming the file, line, item, member and allowed values.
#include <cstdint>
#include <string>

#include "core/arrays.h"
#include "core/state.h"
#include "input/free_format.h"

namespace koral {

// Name of the model file in the working directory.
inline constexpr const char *MODEL_FILE = "koral.input";

// Reads koral.input into the shared state; returns the status 0 to 6. When the file
// does not exist it writes "STOP: File koral.input not exist" to the console, waits
// for Enter (or the end of the standard input), writes "PAUSE" and throws an
// InputError, so that the program ends with exit status 1.
std::int32_t KORAL_INPUT(State &s);

// Stores the machine constants EPSMCH and EPSDEG, then reads the file (BXDAT1).
void BXDATA(State &s, std::int32_t &status);

// Opens koral.input on a free channel, reads it (IRANGE) and closes it.
void BXDAT1(State &s, std::int32_t &status);

// Reads the items of an open model file in their order; returns 0 or 2 to 6.
std::int32_t IRANGE(State &s, FreeFormatReader &in);

// The system's reason why koral.input cannot be opened for reading ("Permission
// denied", "Is a directory"), for a read that gave status 1; empty when it now opens.
std::string model_file_open_reason();

// Where the wall data of a read that gave status 2 to 6 fail, from the values the
// reader left in the state: the first wall whose layer ends do not increase (status 2),
// or the first wall whose side names a box, environment box or surface group outside
// its range (3 to 6), with the side and the value found. Empty for other statuses.
std::string wall_status_detail(const State &s, std::int32_t status);

// Appends FMAT(j, k), k = 1..NWL(j), for rows j = 1..M of the table FMAT (leading
// dimension N) to FVEC from its first place: one packed run of row after row.
void FIL_MV(std::int32_t N, std::int32_t M, View1<std::int32_t> NWL, View1<float> FMAT,
            View1<float> FVEC);

// Stores the box vector RODUST(1..N) into column c of RODUSTCOMP0, a table of
// ncomp components with leading dimension N.
void FILL_RODUST0(std::int32_t N, std::int32_t ncomp, std::int32_t c, View1<float> RODUST,
                  View1<float> RODUSTCOMP0);

} // namespace koral
