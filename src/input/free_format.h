#pragma once
// Free-format reading of a text file, line by line and forwards only. The reader
// knows nothing of the model: it reads header lines and lists of integer or real
// values, and names the file, the line and what the caller says is being read when a
// value does not fit or the file ends too early.
//
// Value reads follow the usual free-format conventions: values are separated by
// blanks (spaces or tabs), by one comma with optional blanks around it, or by the end
// of a line; lines of blanks only are passed over; r*v stands for r copies of v and
// r* for r empty values; an empty value (nothing between two commas, or a comma
// before the first value) leaves its member unchanged; a slash ends the read and
// leaves the members not yet filled unchanged. Once the last value is taken the rest
// of its line is ignored, and the next read starts on the following line. A read of
// 0 values uses up exactly one line, whatever it holds.
#include <cstdint>
#include <istream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace koral {

// What a read is for, in the caller's words, for messages.
struct ReadWhat {
    std::string item;   // e.g. "item 8 (box volumes)"
    std::string member; // e.g. "VOL(1..3)"
};

class FreeFormatReader {
  public:
    // Reads from `in`; `file_name` names the file in messages.
    FreeFormatReader(std::istream &in, std::string file_name);

    // One value read of n integers or reals. Value k (0-based) is stored through
    // target(k), which returns a reference to the member; empty values and values
    // after a slash leave their member untouched.
    template <typename Target> void read_ints(int n, Target target, const ReadWhat &what) {
        const auto values = take_values(n, what, "integer");
        for (int k = 0; k < n; ++k)
            if (values[k])
                target(k) = parse_int(*values[k], k, n, what);
    }
    template <typename Target> void read_reals(int n, Target target, const ReadWhat &what) {
        const auto values = take_values(n, what, "real number");
        for (int k = 0; k < n; ++k)
            if (values[k])
                target(k) = parse_real(*values[k], k, n, what);
    }

    // Free-format header read: passes over lines of blanks and takes the next line
    // that holds a non-blank character. A first value that begins with an apostrophe
    // or a quotation mark runs to its closing mark, across line ends if need be; the
    // rest of the line where the value ends is ignored.
    void skip_free_header(const ReadWhat &what);

    // Whole-line header read: uses up exactly one line, blank or not.
    void skip_whole_line(const ReadWhat &what);

    // Line number of value k (0-based) of the last value read: where the value stood,
    // or, for a value that the read left unchanged, where the read then was.
    int line_of(int k) const;

    const std::string &file_name() const { return file_name_; }

    // A message that starts with the file name and the line number.
    std::string at_line(int line) const;

  private:
    struct Value {
        std::string text;
        int line;
    };

    // Reads the next line into line_, strips a final carriage return; false at the
    // end of the file.
    bool next_line();
    // The n value slots of one value read: the text of each value, or nothing where
    // the value is empty or the read was ended by a slash.
    std::vector<std::optional<Value>> take_values(int n, const ReadWhat &what, const char *kind);
    std::int32_t parse_int(const Value &v, int k, int n, const ReadWhat &what) const;
    float parse_real(const Value &v, int k, int n, const ReadWhat &what) const;
    [[noreturn]] void bad_value(const Value &v, int k, int n, const ReadWhat &what,
                                const std::string &expected) const;
    [[noreturn]] void unreadable_line(const std::string &reason) const;
    [[noreturn]] void end_of_file(const ReadWhat &what, const std::string &expected) const;

    std::istream &in_;
    std::string file_name_;
    std::string line_;    // the current line, without its line end
    int line_number_ = 0; // of line_, counted from 1; 0 before the first line
    std::vector<int> value_lines_;
};

// A value as a message quotes it: in double quotes, at most its first 40 characters,
// with quotes, backslashes, control and non-printable bytes escaped (\", \\, \t, \r,
// \xNN); a longer value is followed by "... (N bytes in all)".
std::string quoted_value(std::string_view text);

// Value k of n for messages: "" for a single value, else ", value k+1 of n".
std::string value_position(int k, int n);

} // namespace koral
