#pragma once
// The restart dump "common.sav": stretches of the shared state (the box-state stretch,
// the wall geometry WALGEO and the wall temperatures TWALL) copied byte for byte into
// numbered fixed-length records of a direct-access file, and read back from it.
//
// File format: records of 2048 bytes (512 four-byte units), record r at bytes
// (r - 1) * 2048 .. r * 2048 - 1. Each record carries 512 bytes of the dump in its first
// 512 bytes; the other 1536 bytes are written as zeros and never read. A dump is the
// bytes of its stretches one after the other, little-endian, with no header; its last
// record is written in full. Dump n occupies its own run of records, from record
// (n - 1) * (records of one dump) + 1, so a later dump never overwrites an earlier one.
#include <cstdint>
#include <span>

#include "core/fault.h"
#include "core/state.h"

namespace koral {

// A dump or read-back that could not be completed, or a continuation without its dump.
struct DumpFault : RunFault {
    using RunFault::RunFault;
};

// A file channel that its caller has connected to "common.sav": the channel number and
// the descriptor of the open file.
struct DumpChannel {
    I4 unit = 0;
    int fd = -1;
};

constexpr int DUMP_RECORD_UNITS = 512;                   // record length in four-byte units
constexpr int DUMP_RECORD_BYTES = 4 * DUMP_RECORD_UNITS; // 2048
constexpr I4 DUMP_WALGEO_BYTES = 3004;                   // WALGEO from NWALL up to LSAVE2
constexpr I4 DUMP_TWALL_BYTES = 4400;                    // TWALL, 550 doubles
// The box-state stretch starts at NBOX, which lies after its end marker LSAVE1 in the
// storage of the shared blocks; its length is therefore negative and a dump carries no
// box state.
constexpr I4 DUMP_BOXSTA_BYTES = -7500;

// Sets the end markers LSAVE1, LSAVE2 and LSAVE3 to the lengths of their stretches [bytes].
void ICHECKL(State &s);

// The packing operations. Each returns 0 for success and 1 for an input/output failure,
// in which case IREC is overwritten with the positive error code of the file system.
// IREC is the record number, IPOS the next place (1..512) of the buffer IAUX.

// Places size * count bytes of IARRAY into IAUX from IPOS on, writing record IREC and
// advancing IREC whenever the buffer fills. A size * count of 0 or less moves nothing.
I4 PWRSVA(State &s, const DumpChannel &lun, I4 size, I4 &IREC, I4 &IPOS,
          std::span<const std::uint8_t> IARRAY, I4 count);

// Writes a partly filled buffer as record IREC (nothing when IPOS is 1).
I4 PSVTER(State &s, const DumpChannel &lun, I4 &IREC, I4 &IPOS);

// Fills size * count bytes of IARRAY from the records, the inverse of PWRSVA: while the
// read-pending flag is set, the next byte taken first loads record IREC into IAUX.
I4 PRDSVA(State &s, const DumpChannel &lun, I4 size, I4 &IREC, I4 &IPOS,
          std::span<std::uint8_t> IARRAY, I4 count);

// Reads record IREC into IAUX.
I4 PSVWR1(State &s, const DumpChannel &lun, I4 &IREC);

// Writes dump number NDUMPW, then advances NDUMPW. A failure throws DumpFault and
// leaves the counter as it was.
void WRITE_DUMP(State &s);

// Reads dump number NDUMPR back into the stretches, then advances NDUMPR. A failure
// throws DumpFault and leaves the stretches and the counter as they were.
void READ_DUMP(State &s);

// Before a run: deletes "error.txt", and "common.sav" unless a continuation with the
// dump is asked for. A continuation with the dump whose "common.sav" is missing writes
// "error.txt" and the console messages, waits for Enter, and throws DumpFault.
void DETSAV(State &s);

} // namespace koral
