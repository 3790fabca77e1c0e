/*
 * Implements the free-format reader by moving forwards through the stream one line at a time with
 * next_line. take_values splits the lines into the n value slots of one read, handling commas,
 * slashes and repeat counts, and records in value_lines_ the line of each slot for line_of.
 * parse_int and parse_real then turn each value's text into a number with std::from_chars. Every
 * failure ends in one of three [[noreturn]] helpers that throw InputError with the file name and
 * line number, so a read either fills its slots or throws.
 */
#include "input/free_format.h"

#include <cerrno>
#include <charconv>
#include <ios>
#include <limits>
#include <new>

#include "core/fault.h"

namespace koral {

namespace {

bool is_blank(char c) {
    return c == ' ' || c == '\t';
}
bool ends_value(char c) {
    return is_blank(c) || c == ',' || c == '/';
}
bool is_digit(char c) {
    return c >= '0' && c <= '9';
}

// An empty range counts as not all digits, so a lone sign or a value beginning with '*' is not
// taken as digits.
bool all_digits(const std::string &s, std::size_t from, std::size_t to) {
    if (from >= to)
        return false;
    for (std::size_t i = from; i < to; ++i)
        if (!is_digit(s[i]))
            return false;
    return true;
}

std::string plural(int n, const char *kind) {
    return std::to_string(n) + " " + kind + (n == 1 ? "" : "s");
}

} // namespace

std::string quoted_value(std::string_view text) {
    constexpr std::size_t shown = 40; // bytes of the value shown in a message
    static const char hex[] = "0123456789ABCDEF";
    std::string out = "\"";
    for (std::size_t i = 0; i < text.size() && i < shown; ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c == '\t') {
            out += "\\t";
        } else if (c == '\r') {
            out += "\\r";
        } else if (c < 0x20 || c >= 0x7F) {
            out += "\\x";
            out += hex[c >> 4];
            out += hex[c & 0xF];
        } else {
            out += static_cast<char>(c);
        }
    }
    out += '"';
    // The size reported is that of the whole value, not of the 40 bytes shown.
    if (text.size() > shown)
        out += "... (" + std::to_string(text.size()) + " bytes in all)";
    return out;
}

// k is 0-based, so k = 2 with n = 5 gives ", value 3 of 5".
std::string value_position(int k, int n) {
    if (n <= 1)
        return "";
    return ", value " + std::to_string(k + 1) + " of " + std::to_string(n);
}

FreeFormatReader::FreeFormatReader(std::istream &in, std::string file_name)
    : in_(in), file_name_(std::move(file_name)) {
    // A line that cannot be read raises its failure instead of ending the file early:
    // a file cut short by a read error or by memory would be read as a shorter model.
    in_.exceptions(in_.exceptions() | std::ios::badbit);
}

std::string FreeFormatReader::at_line(int line) const {
    return file_name_ + ", line " + std::to_string(line);
}

// After a header read, which clears value_lines_, or for k outside the last read, this gives the
// line the reader is now on.
int FreeFormatReader::line_of(int k) const {
    if (k < 0 || k >= static_cast<int>(value_lines_.size()))
        return line_number_;
    return value_lines_[k];
}

bool FreeFormatReader::next_line() {
    try {
        // The end of the file fails getline without throwing; because the constructor turned on
        // badbit exceptions, a failing stream or allocation throws instead and is reported here.
        if (!std::getline(in_, line_)) {
            line_.clear();
            return false;
        }
    } catch (const std::bad_alloc &) {
        unreadable_line("it does not fit in the memory available");
    } catch (const std::ios_base::failure &) {
        unreadable_line(system_reason(errno));
    }
    // The counter moves only after a successful read, which is why unreadable_line names
    // line_number_ + 1.
    ++line_number_;
    // Dropping a final carriage return lets files with CR LF line ends read the same as LF files.
    if (!line_.empty() && line_.back() == '\r')
        line_.pop_back();
    return true;
}

void FreeFormatReader::unreadable_line(const std::string &reason) const {
    throw InputError(at_line(line_number_ + 1) + ": the line could not be read: " + reason);
}

void FreeFormatReader::end_of_file(const ReadWhat &what, const std::string &expected) const {
    // line_number_ is still 0 only when not one line was read.
    std::string where = line_number_ == 0
                            ? file_name_ + ", which is empty"
                            : file_name_ + ", after its last line " + std::to_string(line_number_);
    throw InputError(where + ": reading " + what.item + ", " + what.member + ": expected " +
                     expected + ", found the end of the file");
}

void FreeFormatReader::bad_value(const Value &v, int k, int n, const ReadWhat &what,
                                 const std::string &expected) const {
    throw InputError(at_line(v.line) + ": reading " + what.item + ", " + what.member +
                     value_position(k, n) + ": expected " + expected + ", found " +
                     quoted_value(v.text));
}

std::vector<std::optional<FreeFormatReader::Value>>
FreeFormatReader::take_values(int n, const ReadWhat &what, const char *kind) {
    // A negative n is handled as 0.
    std::vector<std::optional<Value>> slots(n > 0 ? n : 0);
    value_lines_.assign(slots.size(), 0);
    if (n <= 0) {
        // A read of nothing still uses up one line.
        if (!next_line())
            end_of_file(what, "a line (read of no values)");
        return slots;
    }
    int k = 0;
    // Whether a comma has been seen since the last value; the read starts as if
    // after a comma, so that a comma before the first value is an empty value.
    bool after_comma = true;
    auto fill = [&](std::optional<Value> value) {
        value_lines_[k] = line_number_;
        slots[k++] = std::move(value);
    };
    while (k < n) {
        if (!next_line())
            end_of_file(what, plural(n, kind) + " (" + std::to_string(k) + " found)");
        std::size_t i = 0;
        const std::size_t len = line_.size();
        while (k < n && i < len) {
            const char c = line_[i];
            if (is_blank(c)) {
                ++i;
            } else if (c == ',') {
                // Only a comma that follows another comma, or that opens the read, adds an empty
                // slot; a comma after a value just ends it. For "1,,2" the slots are 1, empty, 2.
                // after_comma carries over line ends.
                if (after_comma)
                    fill(std::nullopt);
                after_comma = true;
                ++i;
            } else if (c == '/') {
                // A slash ends the read; the members not yet filled stay unchanged.
                while (k < n)
                    fill(std::nullopt);
            } else {
                std::size_t end = i;
                // Quotes are not special here: a value runs to the next blank, comma or slash.
                while (end < len && !ends_value(line_[end]))
                    ++end;
                std::string text = line_.substr(i, end - i);
                i = end;
                after_comma = false;
                const std::size_t star = text.find('*');
                // Only digits before the star make a repeat; "*5" or "a*5" stays a plain value and
                // fails when parsed.
                if (star != std::string::npos && all_digits(text, 0, star)) {
                    // r*v: r copies of v; r*: r empty values.
                    long repeat = 0;
                    // Accumulation stops once the count exceeds n, which keeps it from
                    // overflowing; for "99999*1" with n = 3 it stops at 9, and k < n below still
                    // limits the copies to 3.
                    for (std::size_t d = 0; d < star && repeat <= n; ++d)
                        repeat = repeat * 10 + (text[d] - '0');
                    // "0*5" lands here.
                    if (repeat < 1)
                        bad_value(Value{text, line_number_}, k, n, what,
                                  "a repeat count of 1 or more");
                    const std::string v = text.substr(star + 1);
                    for (long r = 0; r < repeat && k < n; ++r) {
                        value_lines_[k] = line_number_;
                        // For "r*" the text after the star is empty, so the slot stays empty while
                        // still moving k on.
                        if (!v.empty())
                            slots[k].emplace(Value{v, line_number_});
                        ++k;
                    }
                } else {
                    fill(Value{std::move(text), line_number_});
                }
            }
        }
        // The rest of the line after the last value is ignored.
    }
    return slots;
}

std::int32_t FreeFormatReader::parse_int(const Value &v, int k, int n, const ReadWhat &what) const {
    const std::string &t = v.text;
    // t is never empty, because take_values creates values only from at least one non-separator
    // character.
    std::size_t from = (t[0] == '+' || t[0] == '-') ? 1 : 0;
    if (!all_digits(t, from, t.size()))
        bad_value(v, k, n, what, "an integer");
    std::int32_t value = 0;
    // from_chars takes a leading '-' but not '+', so a plus sign is stepped over; "+12" parses
    // from "12".
    const char *first = t.data() + (t[0] == '+' ? 1 : 0);
    const auto result = std::from_chars(first, t.data() + t.size(), value);
    // Values such as 2147483648 pass the digit test but overflow int32_t.
    if (result.ec != std::errc())
        bad_value(v, k, n, what, "an integer from -2147483648 to 2147483647");
    return value;
}

float FreeFormatReader::parse_real(const Value &v, int k, int n, const ReadWhat &what) const {
    // [sign] (digits [. [digits]] | . digits) [(E|e|D|d) [sign] digits]
    const std::string &t = v.text;
    std::size_t i = 0;
    const bool negative = t[0] == '-';
    if (t[0] == '+' || t[0] == '-')
        ++i;
    const std::size_t mantissa = i;
    std::size_t int_digits = 0, frac_digits = 0;
    while (i < t.size() && is_digit(t[i]))
        ++i, ++int_digits;
    if (i < t.size() && t[i] == '.') {
        ++i;
        while (i < t.size() && is_digit(t[i]))
            ++i, ++frac_digits;
    }
    const std::size_t mantissa_end = i;
    // The mantissa needs at least one digit on either side of the point, so "." or "E5" fails.
    bool ok = int_digits + frac_digits > 0;
    long exponent = 0;
    if (ok && i < t.size()) {
        const char e = t[i];
        // Any character after the mantissa other than an exponent letter fails, for example
        // "1.5x".
        ok = e == 'E' || e == 'e' || e == 'D' || e == 'd';
        ++i;
        bool exp_negative = false;
        if (ok && i < t.size() && (t[i] == '+' || t[i] == '-'))
            exp_negative = t[i++] == '-';
        ok = ok && all_digits(t, i, t.size());
        // Digits past a magnitude of 100000 are read but no longer added, so the long cannot
        // overflow while the value still clearly overflows or underflows.
        for (; ok && i < t.size(); ++i)
            if (exponent < 100000)
                exponent = exponent * 10 + (t[i] - '0');
        if (exp_negative)
            exponent = -exponent;
    }
    if (!ok)
        bad_value(v, k, n, what, "a real number");

    // The parser takes neither a plus sign nor the exponent letter D.
    std::string text = t.substr(mantissa, mantissa_end - mantissa) + "e" + std::to_string(exponent);
    if (negative)
        text.insert(text.begin(), '-');
    float value = 0.0f;
    const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    // The ptr test makes sure the whole rebuilt text was taken.
    if (result.ec == std::errc() && result.ptr == text.data() + text.size())
        return value;
    // For float, result_out_of_range covers both too large and too small, so the two cases are
    // told apart below.
    if (result.ec == std::errc::result_out_of_range) {
        // Decimal magnitude of the first significant digit tells a value too small for
        // single precision, which rounds to zero, from one too large.
        const std::string whole = t.substr(mantissa, int_digits);
        const std::string frac =
            frac_digits > 0 ? t.substr(mantissa + int_digits + 1, frac_digits) : "";
        // Example "0.00012e-40": whole has no non-zero digit, the first non-zero fraction digit is
        // at position 3, so magnitude = -40 - 4 = -44 < 0, and the value becomes 0.
        long magnitude = exponent;
        const std::size_t p = whole.find_first_not_of('0');
        if (p != std::string::npos)
            magnitude += static_cast<long>(whole.size() - 1 - p);
        else
            magnitude -= static_cast<long>(frac.find_first_not_of('0') + 1);
        if (magnitude < 0)
            return negative ? -0.0f : 0.0f;
        bad_value(v, k, n, what, "a real number that fits single precision (at most 3.4028235E38)");
    }
    bad_value(v, k, n, what, "a real number");
}

void FreeFormatReader::skip_free_header(const ReadWhat &what) {
    // value_lines_ is cleared so that a check after a header read reports the current line.
    value_lines_.clear();
    std::size_t i = 0;
    for (;;) {
        if (!next_line())
            end_of_file(what, "a header line");
        i = 0;
        while (i < line_.size() && is_blank(line_[i]))
            ++i;
        if (i < line_.size())
            break;
    }
    // A first non-blank character that is not a quote mark makes this line the whole header.
    const char mark = line_[i];
    if (mark != '\'' && mark != '"')
        return;
    // A quoted value runs to its closing mark; a doubled mark stands for the mark.
    std::size_t j = i + 1;
    for (;;) {
        while (j < line_.size()) {
            if (line_[j] == mark) {
                // A doubled mark is stepped over as one literal mark, so 'it''s' runs on past the
                // pair.
                if (j + 1 < line_.size() && line_[j + 1] == mark) {
                    j += 2;
                    continue;
                }
                return;
            }
            ++j;
        }
        // A quoted value left open continues on the next line, scanned from its start.
        if (!next_line())
            end_of_file(what, std::string("the closing mark ") + mark + " of a quoted header");
        j = 0;
    }
}

void FreeFormatReader::skip_whole_line(const ReadWhat &what) {
    value_lines_.clear();
    if (!next_line())
        end_of_file(what, "a header line");
}

} // namespace koral
