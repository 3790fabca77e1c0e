/*
 * Tests the free-format reader on value reads, header skips and failed reads. Each test wraps text
 * in a stream named "koral.input" and reads through a callback that maps a value index to the
 * variable that receives it. It then checks which variables were written, where the read left the
 * file, or what the thrown InputError says. Reads on one reader run in order, each going on from
 * where the last one stopped.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdint>
#include <functional>
#include <ios>
#include <new>
#include <sstream>
#include <streambuf>
#include <string>
#include <vector>

#include "core/fault.h"
#include "input/free_format.h"

namespace koral {
namespace {

// Shared by the value reads; the failure tests look for both of its strings in the message.
const ReadWhat what{"item 8 (box volumes)", "VOL(1..3)"};

// Runs one value read of n values over `text` into members that start at `start`,
// then reads one integer from the next line, which every case ends with (99), to show
// where the read left the file.
template <typename T>
std::vector<T> read_then_marker(const std::string &text, int n, T start, int &marker) {
    // The marker on its own line shows that a read of n values consumes the rest of its last line:
    // for "1 2 3 4 5" with n = 3, the next read still finds 99, not 4.
    std::istringstream in(text + "\n99\n");
    FreeFormatReader r(in, "koral.input");
    // Every variable starts at `start`, so one that the read never writes (an empty value, or one
    // after a slash) keeps it and can be told apart.
    std::vector<T> v(n, start);
    // Picks the real or integer reader at compile time, so T must be float or std::int32_t.
    if constexpr (std::is_same_v<T, float>)
        r.read_reals(
            n, [&](int k) -> float & { return v[k]; }, what);
    else
        r.read_ints(
            n, [&](int k) -> std::int32_t & { return v[k]; }, what);
    // Cleared so that a marker read which wrote nothing fails the check against 99.
    marker = 0;
    r.read_ints(
        1, [&](int) -> std::int32_t & { return marker; }, what);
    return v;
}

struct IntCase {
    const char *name;
    std::string text;
    int n;
    std::vector<std::int32_t> expected; // -1 = left unchanged
};

TEST(FreeFormatReader, IntegerValueReads) {
    // "2*,5" is a repeat with no value and gives two empty values. A slash ends the read and
    // leaves the rest unchanged. A read of zero values still uses up one line. The smallest
    // integer is written as -2147483647 - 1 because 2147483648 is not an int literal.
    const std::vector<IntCase> cases = {
        {"blanks", "1 2 3", 3, {1, 2, 3}},
        {"tabs", "1\t2 \t 3", 3, {1, 2, 3}},
        {"commas with blanks", "1 , 2,3", 3, {1, 2, 3}},
        {"line ends", "1\n2\n3", 3, {1, 2, 3}},
        {"blank lines passed over", "\n  \n\t\n1 2\n\n3", 3, {1, 2, 3}},
        {"comma at a line end", "1,\n2,3", 3, {1, 2, 3}},
        {"signs", "+4 -5 0", 3, {4, -5, 0}},
        {"repeat", "3*7", 3, {7, 7, 7}},
        {"repeat longer than the read", "2 5*8", 3, {2, 8, 8}},
        {"empty values by repeat", "2*,5", 3, {-1, -1, 5}},
        {"empty value between commas", "1,,3", 3, {1, -1, 3}},
        {"comma before the first value", ",2,3", 3, {-1, 2, 3}},
        {"empty value across a line end", "1,\n,3", 3, {1, -1, 3}},
        {"slash ends the read", "1 2/ 4", 3, {1, 2, -1}},
        {"slash right after a value", "1/", 3, {1, -1, -1}},
        {"slash first", "/ 5 6", 3, {-1, -1, -1}},
        {"remark after the last value", "3 boxes in the model", 1, {3}},
        {"values after the last one ignored", "1 2 3 4 5", 3, {1, 2, 3}},
        {"carriage return line ends", "1\r\n2 3\r", 3, {1, 2, 3}},
        {"read of nothing uses one line", "1 2 3", 0, {}},
        {"read of nothing uses a blank line", "   ", 0, {}},
        {"largest integer", "2147483647 -2147483648", 2, {2147483647, -2147483647 - 1}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        int marker = 0;
        // The start value -1 is the "left unchanged" mark of the expected lists.
        EXPECT_EQ(read_then_marker<std::int32_t>(c.text, c.n, -1, marker), c.expected);
        EXPECT_EQ(marker, 99);
    }
}

struct RealCase {
    const char *name;
    std::string text;
    std::vector<float> expected; // -7 = left unchanged
};

TEST(FreeFormatReader, RealValueReads) {
    // Underflow below single precision gives zero, while a value too large fails, as the failure
    // test "1e39" shows.
    const std::vector<RealCase> cases = {
        {"forms of a real", "1.5 -2.5E3 7", {1.5f, -2500.0f, 7.0f}},
        {"exponent letters", "1e2 1D-2 1.0d+1", {100.0f, 0.01f, 10.0f}},
        {"leading and trailing points", ".5 5. +0.25", {0.5f, 5.0f, 0.25f}},
        {"nearest single precision", "0.1 299.15 1.209e8", {0.1f, 299.15f, 1.209e8f}},
        // Just above the midpoint of 1 and the next single value: a parse through
        // double precision would round twice and give 1.
        {"single rounding", "1.00000005960464477539062500001 1 1", {1.0000001f, 1.0f, 1.0f}},
        {"largest and underflow", "3.4028235E38 1e-50 -1e-60", {3.4028235e38f, 0.0f, -0.0f}},
        {"repeat of a real", "2*1.5E-1, 3", {0.15f, 0.15f, 3.0f}},
        {"empty and slash", ",2.5/", {-7.0f, 2.5f, -7.0f}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        int marker = 0;
        // Every real case reads exactly 3 values, so each expected list has 3 entries.
        const auto v = read_then_marker<float>(c.text, 3, -7.0f, marker);
        // Exact comparison: each expected float must be the single-precision value the text rounds
        // to.
        for (int k = 0; k < 3; ++k)
            EXPECT_EQ(v[k], c.expected[k]) << "value " << k + 1;
        EXPECT_EQ(marker, 99);
    }
}

struct FailCase {
    const char *name;
    std::string text;
    bool real;
    int n;
    std::vector<std::string> parts; // each must appear in the message
};

TEST(FreeFormatReader, FailedReadsNameFileLineMemberAndWhatWasFound) {
    const std::vector<FailCase> cases = {
        {"text for an integer",
         "\nabc",
         false,
         1,
         {"koral.input, line 2", "item 8 (box volumes)", "VOL(1..3)", "expected an integer",
          "found \"abc\""}},
        {"decimal point for an integer",
         "1.5",
         false,
         1,
         {"line 1", "expected an integer", "\"1.5\""}},
        {"exponent for an integer", "1e3", false, 1, {"expected an integer"}},
        {"integer too large", "2147483648", false, 1, {"-2147483648 to 2147483647"}},
        {"second value bad", "1 x", false, 2, {"value 2 of 2", "\"x\""}},
        {"quoted value", "'1'", false, 1, {"\"'1'\""}},
        {"zero repeat", "0*5", false, 1, {"repeat count"}},
        {"text for a real", "1.2.3", true, 1, {"expected a real number", "\"1.2.3\""}},
        {"real too large", "1e39", true, 1, {"fits single precision"}},
        {"no infinity", "inf", true, 1, {"expected a real number"}},
        {"no not-a-number", "NaN", true, 1, {"expected a real number"}},
        {"bare exponent", "E5", true, 1, {"expected a real number"}},
        {"end of file",
         "1\n\n",
         true,
         3,
         {"after its last line 2", "expected 3 real numbers", "end of the file"}},
        {"empty file", "", false, 1, {"which is empty", "end of the file"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        std::istringstream in(c.text);
        FreeFormatReader r(in, "koral.input");
        // Both vectors are sized n so that either reader can run on the same case.
        std::vector<float> fv(c.n);
        std::vector<std::int32_t> iv(c.n);
        try {
            if (c.real)
                r.read_reals(
                    c.n, [&](int k) -> float & { return fv[k]; }, what);
            else
                r.read_ints(
                    c.n, [&](int k) -> std::int32_t & { return iv[k]; }, what);
            // Reached only if the read returned without throwing.
            ADD_FAILURE() << "read did not fail";
        } catch (const InputError &e) {
            // Each part is checked as a substring, so the order and the rest of the wording are
            // free.
            for (const auto &part : c.parts)
                EXPECT_NE(std::string(e.what()).find(part), std::string::npos)
                    << e.what() << "\n  lacks: " << part;
        }
    }
}

// Blank lines are passed over and the first non-blank line is skipped whole, whatever it holds.
// Quoted text counts as one title even across a line end, and a doubled mark inside it stays in
// the quote.
TEST(FreeFormatReader, FreeHeaderReadSkipsOneNonBlankLine) {
    const std::vector<std::pair<const char *, std::string>> cases = {
        {"plain title", "Number of boxes [-]"},
        {"blank lines around", "\n  \n\tTitle 1, 2 / 3\n\n"},
        {"comma first", ", remark"},
        {"slash first", "/ remark"},
        {"digits", "1 2 3"},
        {"quoted", "'a quoted title, with / marks' and more"},
        {"quote runs over lines", "\"a title over\n two lines\" rest"},
        {"doubled mark inside quotes", "'it''s one title'"},
        {"carriage return", "Title\r\n\r"},
    };
    for (const auto &[name, header] : cases) {
        SCOPED_TRACE(name);
        // The 7 on the line after the header shows that exactly the header's lines were used up.
        std::istringstream in(header + "\n7\n");
        FreeFormatReader r(in, "koral.input");
        r.skip_free_header({"the header of item 1", "title"});
        std::int32_t v = 0;
        r.read_ints(
            1, [&](int) -> std::int32_t & { return v; }, what);
        EXPECT_EQ(v, 7);
    }
}

TEST(FreeFormatReader, WholeLineHeaderReadTakesAnyLine) {
    std::istringstream in("\nTitle\n\n7\n");
    FreeFormatReader r(in, "koral.input");
    // Unlike the free header skip, a blank line counts as the line to skip.
    r.skip_whole_line({"a header of item 44", "title"}); // the blank line 1
    r.skip_whole_line({"a header of item 44", "title"}); // "Title"
    std::int32_t v = 0;
    r.read_ints(
        1, [&](int) -> std::int32_t & { return v; }, what); // passes over line 3
    EXPECT_EQ(v, 7);
    EXPECT_EQ(r.line_of(0), 4);
}

// A free header skip that meets the end of the file, after only blank lines or inside an open
// quote, throws. So does a whole-line skip after the last line, and its message names the header
// being read.
TEST(FreeFormatReader, HeaderReadsFailAtTheEndOfTheFile) {
    const std::vector<std::pair<const char *, std::string>> cases = {
        {"only blank lines", "\n \n"},
        {"unclosed quote", "'never closed\nstill open\n"},
    };
    for (const auto &[name, text] : cases) {
        SCOPED_TRACE(name);
        std::istringstream in(text);
        FreeFormatReader r(in, "koral.input");
        EXPECT_THROW(r.skip_free_header({"the header of item 2", "title"}), InputError);
    }
    std::istringstream in("one\n");
    FreeFormatReader r(in, "koral.input");
    r.skip_whole_line({"item 52", "title"});
    try {
        r.skip_whole_line({"the line after row 4 of item 52", "title"});
        ADD_FAILURE() << "read did not fail";
    } catch (const InputError &e) {
        EXPECT_NE(std::string(e.what()).find("the line after row 4 of item 52"), std::string::npos);
    }
}

// A file whose second line cannot be read: the failure is reported, naming the line,
// and never taken for the end of the file (which would read as a shorter model).
TEST(FreeFormatReader, ALineThatCannotBeReadIsNotTheEndOfTheFile) {
    // Gives its first line, then fails as `fail` does.
    struct Failing : std::streambuf {
        std::string first = "3\n";
        std::function<void()> fail;
        int_type underflow() override {
            // The get area is null only before the first setg, so every later underflow comes
            // after "3\n" has been consumed.
            if (gptr() == nullptr) {
                setg(first.data(), first.data(), first.data() + first.size());
                return traits_type::to_int_type(first[0]);
            }
            // Both cases throw here; the end-of-file return is reached only if `fail` returns.
            fail();
            return traits_type::eof();
        }
    };
    struct Case {
        const char *name;
        std::function<void()> fail;
        const char *says;
    };
    const Case cases[] = {
        {"memory exhausted", [] { throw std::bad_alloc(); },
         "koral.input, line 2: the line could not be read: it does not fit in the memory "
         "available"},
        {"read error",
         [] {
             // errno is set before the throw; the expected message carries the text for EIO.
             errno = EIO;
             throw std::ios_base::failure("read error");
         },
         "koral.input, line 2: the line could not be read: Input/output error"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Failing buffer;
        buffer.fail = c.fail;
        std::istream in(&buffer);
        FreeFormatReader r(in, "koral.input");
        std::int32_t v = 0;
        r.read_ints(
            1, [&](int) -> std::int32_t & { return v; }, what);
        EXPECT_EQ(v, 3);
        try {
            r.read_ints(
                1, [&](int) -> std::int32_t & { return v; }, what);
            ADD_FAILURE() << "read did not fail";
        } catch (const InputError &e) {
            // The whole message is compared exactly, so it must not report an end of file.
            EXPECT_STREQ(e.what(), c.says);
        }
    }
}

} // namespace
} // namespace koral
