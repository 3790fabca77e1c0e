/*
 * Provides the shared machinery of the history files. HistoryFile wraps a C stream and marks its
 * channel connected only while a file is open. RecordLine builds one fixed-width line, and TITUL
 * writes the header. For a continued run, IPOSIF counts the lines to keep. On each step,
 * append_record calls BXOPEN, which cuts the file back to NSKIP lines, appends one line and closes
 * the file. Any failure to open, write, close or delete becomes a RunFault that names the file.
 */
#include "output/history_file.h"

#include <cerrno>
#include <filesystem>
#include <fstream>

#include "core/fault.h"
#include "output/number_format.h"
#include "util/free_channel.h"

namespace koral {

namespace {

// A failed operation on a history file, with the system's reason.
[[noreturn]] void file_fault(const char *what, const std::string &name, int error_number) {
    throw RunFault(std::string(what) + " the history file " + name + ": " +
                   system_reason(error_number));
}

} // namespace

// ---- HistoryFile -------------------------------------------------------------

HistoryFile::~HistoryFile() {
    // The destructor closes without checking the status and never throws, because it can run while
    // a RunFault is propagating.
    if (file_ != nullptr) {
        std::fclose(file_);
        channels_.disconnect(channel_);
    }
}

void HistoryFile::open(std::string_view name, const char *mode) {
    // Reopening closes the previous file first, so its close status is checked and the channel is
    // released before the new open.
    if (file_ != nullptr)
        close();
    name_ = std::string(name);
    file_ = std::fopen(name_.c_str(), mode);
    if (file_ == nullptr)
        file_fault("cannot open", name_, errno);
    // The channel is connected only after a successful open.
    channels_.connect(channel_);
}

void HistoryFile::open_rewrite(std::string_view name) {
    open(name, "w");
}

void HistoryFile::open_append(std::string_view name) {
    open(name, "a");
}

void HistoryFile::write(std::string_view line) {
    if (file_ == nullptr)
        throw RunFault("write to the history file " + name_ + " while it is not open");
    if (std::fwrite(line.data(), 1, line.size(), file_) != line.size() ||
        std::fputc('\n', file_) == EOF)
        file_fault("cannot write to", name_, errno);
}

void HistoryFile::close() {
    if (file_ == nullptr)
        return;
    // errno is cleared so that error_number reflects only this fclose.
    errno = 0;
    const int status = std::fclose(file_);
    const int error_number = errno;
    // The pointer and the channel are released before any fault is thrown, so a failed close still
    // leaves the object closed and the destructor does not close it twice.
    file_ = nullptr;
    channels_.disconnect(channel_);
    if (status != 0)
        file_fault("cannot write to", name_, error_number);
}

void HistoryFile::close_delete() {
    close();
    std::error_code ec;
    // name_ is the file opened last. The error_code overload reports failure through ec instead of
    // throwing a filesystem error.
    std::filesystem::remove(name_, ec);
    if (ec)
        throw RunFault("cannot delete the history file " + name_ + ": " + ec.message());
}

// ---- Record lines and headers ------------------------------------------------

RecordLine::RecordLine(float time, int capacity)
    : line_(format_e(time, 11, 5)), capacity_(capacity) {}

RecordLine &RecordLine::add(double value) {
    // count_ is raised before the check, so the value at capacity + 1 reaches index_fault with
    // that count.
    if (++count_ > capacity_)
        index_fault(count_, 1, capacity_);
    line_ += ' ';
    line_ += format_e(value, 11, 4);
    return *this;
}

void TITUL(HistoryFile &unit, I4 N, std::string_view TITLER, TitleTable &TITLE, I4 IWALL) {
    // The prefix is cut or blank-padded to 6 characters, then "_k" is added and the title is
    // padded to 12. For example, "G_Ar__" with k = 3 gives "G_Ar___3" followed by four blanks.
    std::string prefix(TITLER.substr(0, 6));
    prefix.resize(6, ' ');
    std::string line = IWALL == 0 ? "  Time        " : "  Walls        ";
    for (I4 k = 1; k <= N; ++k) {
        std::string title = prefix + "_" + std::to_string(k);
        title.resize(12, ' ');
        Title &entry = TITLE(k);
        // Each title is also left in TITLE(k), so after the call the table holds the column
        // titles.
        std::copy(title.begin(), title.end(), entry.begin());
        line.append(entry.data(), entry.size());
    }
    unit.write(line);
}

// ---- Opening ---------------------------------------------------------------

void BXOPEN(HistoryFile &unit, std::string_view FNAME, I4 NSKIP) {
    if (NSKIP == 0) {
        unit.open_append(FNAME);
        return;
    }
    // Keep the first NSKIP lines: the next record replaces everything after them.
    const std::string name(FNAME);
    // Opening for append and closing again creates an absent file, so the reader below always
    // finds one.
    unit.open_append(name);
    unit.close();
    std::string kept;
    {
        std::ifstream in(name, std::ios::binary);
        if (!in)
            file_fault("cannot open", name, errno);
        std::string line;
        // Each kept line is stored with a '\n', even when the file's last line had none.
        for (I4 k = 0; k < NSKIP; ++k) {
            if (!std::getline(in, line))
                throw RunFault("end of the history file " + name + " after " + std::to_string(k) +
                               " lines, while passing over " + std::to_string(NSKIP));
            kept += line;
            kept += '\n';
        }
    }
    {
        errno = 0;
        // The file is rewritten with only the kept lines. With NSKIP = 3, for example, the header
        // and two records remain, and the reopened append puts the next record after them.
        std::ofstream out(name, std::ios::binary | std::ios::trunc);
        if (!(out << kept) || !out.flush())
            file_fault("cannot write to", name, errno);
    }
    unit.open_append(name);
}

I4 IPOSIF(State &s, I4 channel, std::string_view FNAME) {
    // The continuation time as a record's time field carries it: five significant digits.
    const double resume = s.TIME - static_cast<double>(s.DT);
    float resume_time = 0;
    if (!read_e(format_e(resume, 11, 5), 5, resume_time))
        throw RunFault("IPOSIF ...");

    const std::string name(FNAME);
    {
        // Opening with status "unknown": a missing file is created empty.
        std::FILE *f = std::fopen(name.c_str(), "a");
        if (f == nullptr || std::fclose(f) != 0)
            throw RunFault("IPOSIF ...");
    }
    s.channels.connect(channel);
    std::ifstream in(name, std::ios::binary);
    if (!in) {
        s.channels.disconnect(channel);
        throw RunFault("IPOSIF ...");
    }
    I4 count = 0;
    std::string line;
    // The count rises once per read attempt, including the read that meets end of file or the
    // first record at or after resume_time. With records at 1, 2 and 3 and a resume time of 2.5,
    // the result is 3: the header plus two records.
    if (std::getline(in, line)) { // the header line
        for (;;) {
            const bool more = static_cast<bool>(std::getline(in, line));
            ++count;
            if (!more)
                break;
            std::string field = line.substr(0, 11);
            field.resize(11, ' ');
            float t = 0;
            if (!read_e(field, 5, t)) {
                s.channels.disconnect(channel);
                throw RunFault("IPOSIF ...");
            }
            if (!(t < resume_time))
                break;
        }
    } else {
        count = 1; // empty file: the header line is missing too
    }
    // Reaching end of file ends the scan normally; only a stream that has gone bad counts as
    // failure.
    const bool failed = in.bad();
    s.channels.disconnect(channel);
    if (failed)
        throw RunFault("IPOSIF ...");
    return count;
}

// ---- Records -----------------------------------------------------------------

void append_record(HistoryFile &unit, std::string_view FNAME, I4 NSKIP, const RecordLine &line) {
    // Opening and closing around every record leaves each file complete after every step.
    BXOPEN(unit, FNAME, NSKIP);
    unit.write(line.str());
    unit.close();
}

void create_history_file(HistoryFile &unit, std::string_view name, bool selected,
                         std::string_view prefix, I4 count, TitleTable &TITLE) {
    // Opening for rewrite creates or empties the file first, so the delete below removes it
    // whether or not it existed before.
    unit.open_rewrite(name);
    if (selected) {
        TITUL(unit, count, prefix, TITLE, 0);
        unit.close();
    } else {
        unit.close_delete();
    }
}

void OUTMTX(State &s, I4 NBOX, I4 NFLMAX, I4 NENV, I4 IPRT, View1<I4> NPRNFL, I4 TKELV,
            View2<float> TW, float TIME, I4 NSKIP) {
    (void)NFLMAX;
    (void)NENV;
    // When IPRT is not positive, the unit is made but no file is touched.
    HistoryFile unit(s.channels, LUNFRI(s));
    if (IPRT <= 0)
        return;
    RecordLine line(TIME);
    for (I4 i = 1; i <= NBOX; ++i) {
        // NPRNFL(i) picks which TW column is reported for box i. The stored value is written as is
        // when TKELV is nonzero, and otherwise 273.15 is subtracted.
        const float t = TW(i, NPRNFL(i));
        line.add(TKELV != 0 ? t : t - 273.15f);
    }
    append_record(unit, "Tfl_in.out", NSKIP, line);
}

} // namespace koral
