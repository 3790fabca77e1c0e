#pragma once
// The common layout of the history files and their opening: the header line with
// its column titles (TITUL), the record lines, the opening for one record (BXOPEN),
// the positioning of a continued run (IPOSIF), and the surface-temperature record
// OUTMTX.
#include <array>
#include <cstdio>
#include <string>
#include <string_view>

#include "core/state.h"

namespace koral {

// Work table of column titles, 12 characters each.
using Title = std::array<char, 12>;
using TitleTable = A1<Title, 999>;

// A history file connected to a numbered channel while one header or one record is
// written. Any failure to open, write, close or delete is a run fault naming the file.
class HistoryFile {
  public:
    HistoryFile(Channels &channels, I4 channel) : channels_(channels), channel_(channel) {}
    HistoryFile(const HistoryFile &) = delete;
    HistoryFile &operator=(const HistoryFile &) = delete;
    ~HistoryFile();

    // Opens at the first line: what is written replaces the earlier content; an
    // absent file is created.
    void open_rewrite(std::string_view name);
    // Opens for appending after the last line; an absent file is created.
    void open_append(std::string_view name);
    void write(std::string_view line);
    void close();
    // Closes and deletes the file.
    void close_delete();

    I4 channel() const { return channel_; }
    const std::string &name() const { return name_; }

  private:
    void open(std::string_view name, const char *mode);

    Channels &channels_;
    I4 channel_;
    std::FILE *file_ = nullptr;
    std::string name_;
};

// A record line: the time in an E11.5 field, then each value as one blank and an
// E11.4 field; at most `capacity` values.
class RecordLine {
  public:
    explicit RecordLine(float time, int capacity = 999);
    RecordLine &add(double value);
    const std::string &str() const { return line_; }

  private:
    std::string line_;
    int count_ = 0;
    int capacity_;
};

// Fills TITLE(1..N) with the prefix TITLER (6 characters), "_" and the column number,
// and writes the header line to the open file: "  Time" (or "  Walls" when IWALL is
// not 0), eight blanks, then the N titles.
void TITUL(HistoryFile &unit, I4 N, std::string_view TITLER, TitleTable &TITLE, I4 IWALL);

// Opens the history file FNAME on the unit for one record: for appending when NSKIP
// is 0; otherwise at its first line, keeping NSKIP lines and dropping the rest, so
// that the next record follows the kept lines. A file shorter than NSKIP lines is a
// run fault.
void BXOPEN(HistoryFile &unit, std::string_view FNAME, I4 NSKIP);

// Skip count for continuing a run at TIME - DT: the number of records of FNAME timed
// before that time, plus one (for the header). A missing file is created empty and
// gives 1.
I4 IPOSIF(State &s, I4 channel, std::string_view FNAME);

// One record of the surface temperature TW(i, NPRNFL(i)) of every box to "Tfl_in.out"
// (degrees Celsius unless TKELV is not 0), when IPRT is positive.
void OUTMTX(State &s, I4 NBOX, I4 NFLMAX, I4 NENV, I4 IPRT, View1<I4> NPRNFL, I4 TKELV,
            View2<float> TW, float TIME, I4 NSKIP);

// Opens FNAME with BXOPEN, writes the record line and closes the file.
void append_record(HistoryFile &unit, std::string_view FNAME, I4 NSKIP, const RecordLine &line);

// Appends the record of value(1), ..., value(count) to FNAME, followed by `total` as
// an untitled last column when one is given.
template <typename Value>
void append_values(HistoryFile &unit, std::string_view FNAME, I4 NSKIP, float TIME, I4 count,
                   Value value, const float *total = nullptr) {
    RecordLine line(TIME);
    for (I4 i = 1; i <= count; ++i)
        line.add(value(i));
    if (total != nullptr)
        line.add(*total);
    append_record(unit, FNAME, NSKIP, line);
}

// Creates a history file with its header line (from TITUL) when selected, or deletes
// it, whether or not it existed.
void create_history_file(HistoryFile &unit, std::string_view name, bool selected,
                         std::string_view prefix, I4 count, TitleTable &TITLE);

} // namespace koral
