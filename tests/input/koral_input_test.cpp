/*
 * Tests the reader of koral.input and, through the console program, how a refused model ends a
 * run. Each ModelFolder test works in a fresh temporary working folder: a model text is written
 * there as koral.input, KORAL_INPUT reads it into a new State, and the test checks the status, the
 * stored values or the InputError message. Model texts start from fixture files and are edited
 * through the tag remark that each value line carries, so a case changes only the values it names.
 * The last tests run the built program through a shell command and check its exit status, its
 * output streams and which files it leaves behind.
 */
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "core/fault.h"
#include "core/state.h"
#include "input/koral_input.h"
#include "run/entry.h"
#include "support/files.h"
#include "support/temp_folder.h"

namespace koral {

using testing_support::read_text;
namespace {

namespace fs = std::filesystem;

// Reads a whole fixture model from the folder named by the KORAL_FIXTURES macro.
std::string fixture(const std::string &name) {
    return read_text(fs::path(KORAL_FIXTURES) / name);
}

// The fixture models carry a tag such as "<VOL>" as a remark after the values of each
// value line. Replaces the values on the line with that tag.
std::string with_values(std::string text, const std::string &tag, const std::string &values) {
    // Only the first line holding the tag is edited.
    const std::size_t at = text.find("<" + tag + ">");
    EXPECT_NE(at, std::string::npos) << tag;
    // When the tag sits on the first line, rfind gives npos and npos + 1 wraps to 0, so begin is
    // the start of the text.
    const std::size_t begin = text.rfind('\n', at) + 1;
    // With no newline after the tag, end is npos and replace clips the count to the end of the
    // text, so the last line is replaced whole.
    const std::size_t end = text.find('\n', at);
    // The tag is written back after the new values so a later edit can find the same line again;
    // values "0.0 0.25" for tag SEC give the line "0.0 0.25   ! <SEC>".
    return text.replace(begin, end - begin, values + "   ! <" + tag + ">");
}

// The text without the line that carries the tag.
std::string without_line(std::string text, const std::string &tag) {
    const std::size_t at = text.find("<" + tag + ">");
    EXPECT_NE(at, std::string::npos) << tag;
    const std::size_t begin = text.rfind('\n', at) + 1;
    // Erasing through the newline removes the line together with its end, so the next line moves
    // up and the text has one line fewer.
    return text.erase(begin, text.find('\n', at) + 1 - begin);
}

// The text up to and including the line with the tag.
std::string ending_at(const std::string &text, const std::string &tag) {
    const std::size_t at = text.find("<" + tag + ">");
    EXPECT_NE(at, std::string::npos) << tag;
    // The newline of the tag line is kept, so the cut text ends on a whole line and a read past it
    // meets the end of the file.
    return text.substr(0, text.find('\n', at) + 1);
}

// A fresh temporary folder that is the working directory while the test runs.
class ModelFolder : public testing_support::InTempFolder {
  protected:
    // The file goes to the working directory, which is the temporary folder; the temporary stream
    // is closed at the end of the statement, so the text is complete on disk before the reader
    // opens it.
    static void write_model(const std::string &text) { std::ofstream("koral.input") << text; }
    // Reads `text` as koral.input into a fresh state.
    std::unique_ptr<State> read(const std::string &text, std::int32_t &status) {
        // The state is returned whatever the status, so tests can look at what the reader stored
        // and ask for wall status details.
        write_model(text);
        auto s = std::make_unique<State>();
        // Wall-data problems come back as a status while failed reads throw InputError, as the
        // tests below expect; an exception here escapes and fails the test.
        status = KORAL_INPUT(*s);
        return s;
    }
    // The message of the InputError that reading `text` must end with.
    std::string failure(const std::string &text) {
        write_model(text);
        auto s = std::make_unique<State>();
        try {
            KORAL_INPUT(*s);
        } catch (const InputError &e) {
            // The reader must release channel 9 when it throws, not only when it succeeds.
            EXPECT_FALSE(s->channels.is_connected(9)) << "channel left connected";
            return e.what();
        }
        // The empty message also makes every find check in the caller fail, so each expected part
        // is reported as well.
        ADD_FAILURE() << "read did not fail";
        return "";
    }
};

TEST_F(ModelFolder, SmallModelReadsWithItsValuesLayoutsAndFixedSettings) {
    std::int32_t status = -1;
    auto s = read(fixture("small.input"), status);
    EXPECT_EQ(status, 0);

    // Both fixed constants are exact binary values, 10 × 2^-24 and 2^-23, so exact equality holds.
    EXPECT_EQ(s->EPSMCH, 10.0f * 0x1p-24f);
    EXPECT_EQ(s->EPSDEG, 0x1p-23f);
    EXPECT_EQ(s->NBOX, 2);
    EXPECT_EQ(s->NCONN, 2);
    EXPECT_EQ(s->NCONW, 1);
    EXPECT_EQ(s->NENV, 1);
    EXPECT_EQ(s->NFLMAX, 2);
    // Two halves: from-boxes then to-boxes; first constants then second constants.
    const std::int32_t ivconn[] = {1, 2, 2, 1};
    const float constz[] = {1.5f, 2.5f, 0.5f, 0.7f};
    // With NCONN 2, places 1 and 2 hold the first half for junctions 1 and 2 and places 3 and 4
    // their second half, so junction 1 runs from box 1 to box 2 and junction 2 from box 2 to box
    // 1.
    for (int p = 1; p <= 4; ++p) {
        EXPECT_EQ(s->IVCONN.place(p), ivconn[p - 1]);
        EXPECT_EQ(s->CONSTZ.place(p), constz[p - 1]);
    }
    EXPECT_EQ(s->IVCONW(1), 2);
    EXPECT_EQ(s->IVCONW(2), 1);
    // Surface tables as read, ten places per column.
    EXPECT_EQ(s->FL1.place(1), 20.0f);
    // Place 11 is row 1 of column 2, since each column takes ten places.
    EXPECT_EQ(s->FL1.place(11), 5.0f);
    EXPECT_EQ(s->IALF1.place(2), 2);
    EXPECT_EQ(s->IALF1.place(11), 3);
    // T1 holds the two boxes and, at place 3, the one environment box.
    EXPECT_EQ(s->T1(1), 300.0f);
    EXPECT_EQ(s->T1(2), 310.0f);
    EXPECT_EQ(s->T1(3), 290.0f);
    EXPECT_EQ(s->DTNEW, 0.01f);
    EXPECT_EQ(s->ITRMAX, 100);
    EXPECT_EQ(s->ROH2(2), 0.002f);
    // Dust densities packed with the box count as leading dimension.
    for (int c = 1; c <= 4; ++c)
        for (int i = 1; i <= 2; ++i)
            EXPECT_EQ(s->RODUSTCOMP0.place((c - 1) * 2 + i), (2 * c - 2 + i) * 1.0e-6f);
    EXPECT_EQ(s->RODUST(2), 8.0e-6f); // the last component read
    EXPECT_EQ(s->CDUST(4), 400.0f);
    EXPECT_EQ(s->DHYDR(2), 0.5f);
    // A burst pressure of -100 and a burst area of -1 leave no burst opening.
    EXPECT_EQ(s->PCON(1), 0.0f);
    EXPECT_EQ(s->PCON(2), 5000.0f);
    EXPECT_EQ(s->SECCON(1), 0.0f);
    EXPECT_EQ(s->SECCON(2), 0.3f);
    EXPECT_EQ(s->IRVKBX(2), 1);

    // Walls: a first wall of 0 grid steps makes every wall's count 0.
    EXPECT_EQ(s->NWALL, 2);
    EXPECT_EQ(s->TWALDF, 300.0f);
    EXPECT_EQ(s->STEPM(2), 1.2f);
    EXPECT_EQ(s->NWSTEP(1), 0);
    EXPECT_EQ(s->NWSTEP(2), 0);
    EXPECT_EQ(s->STCOEF(2), 15000.0f);
    // Conductivities and diffusivities as one packed run, wall after wall.
    const float wlamb[] = {1.5f, 15.0f, 1.5f, 0.0f};
    const float awall[] = {7.0e-7f, 4.0e-6f, 7.0e-7f, 0.0f};
    // The run holds wall 1's one layer (1.5) and then wall 2's two layers (15 and 1.5); place 4
    // lies past the three used layers and holds 0.
    for (int p = 1; p <= 4; ++p) {
        EXPECT_EQ(s->WLAMB.place(p), wlamb[p - 1]) << p;
        EXPECT_EQ(s->AWALL.place(p), awall[p - 1]) << p;
    }
    // Layer ends as the 50 x 2 table; a one-layer wall has 0 for its second layer.
    EXPECT_EQ(s->DELWAL.place(1), 0.3f);
    EXPECT_EQ(s->DELWAL.place(2), 0.01f);
    EXPECT_EQ(s->DELWAL.place(3), 0.0f);
    EXPECT_EQ(s->DELWAL.place(51), 0.0f);
    EXPECT_EQ(s->DELWAL.place(52), 0.31f);
    // Wall sides packed with the wall count as leading dimension.
    const std::int32_t mxwall[] = {1, 1, 1, 2, 3, 2, 1, 1};
    // Row r of wall w sits at place (r - 1) × 2 + w, rows being side-1 box, side-1 group, side-2
    // box and side-2 group; wall 1 thus meets box 1 group 1 on side 1 and box 3, the environment
    // box after NBOX 2, on side 2.
    for (int p = 1; p <= 8; ++p)
        EXPECT_EQ(s->MXWALL.place(p), mxwall[p - 1]) << p;

    // Fixed settings and start values.
    EXPECT_EQ(s->NJSPR, 1);
    EXPECT_EQ(s->HRH2, 1.209e8f);
    EXPECT_EQ(s->RLXOMG, 1.0f);
    EXPECT_EQ(s->DTCUT, 0.5f);
    EXPECT_EQ(s->DTINC, 1.2f);
    EXPECT_EQ(s->AKAPPA, 1.33f);
    EXPECT_EQ(s->XH2MIN, 0.042f);
    // The thirteen print switches are checked together through their sum.
    EXPECT_EQ(s->TPRT + s->WPRT + s->PPRT + s->VPRT + s->O2PRT + s->N2PRT + s->IDIAGN + s->GVPRT +
                  s->TGPRT + s->JPRT + s->SCRPRT + s->DSTPRT + s->RGPRT,
              13);
    EXPECT_EQ(s->TKELV, 0);
    EXPECT_EQ(s->TWPRT(50), 1);
    for (int i = 1; i <= 2; ++i) {
        EXPECT_EQ(s->NBXSPR(i), 1);
        EXPECT_EQ(s->ROARG(i) + s->ROKR(i) + s->ROXE(i) + s->GSPR0(i) + s->QHEAT(i), 0.0f);
    }
    // Channel 9 is also released after a read that succeeds.
    EXPECT_FALSE(s->channels.is_connected(9));
}

TEST_F(ModelFolder, BlankLinesBetweenNetworkHeaderLinesReadTheSame) {
    std::int32_t plain_status = -1, blank_status = -1;
    auto plain = read(fixture("small.input"), plain_status);
    auto blank = read(fixture("small_blank_lines.input"), blank_status);
    EXPECT_EQ(plain_status, 0);
    EXPECT_EQ(blank_status, 0);
    // memcmp compares a block byte for byte, so every member, including those the reader leaves
    // untouched, must match between the two reads.
    auto same = [](const auto &a, const auto &b) { return std::memcmp(&a, &b, sizeof a) == 0; };
    // State derives from each block, so each cast picks out one block's bytes.
    EXPECT_TRUE(same(static_cast<BOXSTA &>(*plain), static_cast<BOXSTA &>(*blank)));
    EXPECT_TRUE(same(static_cast<BOXCOF &>(*plain), static_cast<BOXCOF &>(*blank)));
    EXPECT_TRUE(same(static_cast<BOXGEO &>(*plain), static_cast<BOXGEO &>(*blank)));
    EXPECT_TRUE(same(static_cast<MIXPRP &>(*plain), static_cast<MIXPRP &>(*blank)));
    EXPECT_TRUE(same(static_cast<NETCTL &>(*plain), static_cast<NETCTL &>(*blank)));
    EXPECT_TRUE(same(static_cast<WALGEO &>(*plain), static_cast<WALGEO &>(*blank)));
}

TEST_F(ModelFolder, BlankLineAmongWallHeaderLinesCountsAsOne) {
    // One more line before item 46: its last header line is taken as the value line.
    std::string text = fixture("small.input");
    // The extra blank line is counted as one of item 46's header lines, so the reader takes the
    // last real header line, starting with *, as the value line and fails on it.
    text.insert(text.find("* item 46 header 1"), "\n");
    const std::string message = failure(text);
    EXPECT_NE(message.find("item 46 (wall grid grading ratios)"), std::string::npos) << message;
    EXPECT_NE(message.find("found \"*\""), std::string::npos) << message;

    // A blank line between the last header line and the value line is passed over by
    // the value read.
    text = fixture("small.input");
    // Blank and whitespace-only lines before the value line are skipped, so STEPM and the later
    // NWLAYR still line up.
    text.insert(text.find("1.0 1.2   ! <STEPM>"), "\n  \n");
    std::int32_t status = -1;
    auto s = read(text, status);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(s->STEPM(2), 1.2f);
    EXPECT_EQ(s->NWLAYR(2), 2);
}

TEST_F(ModelFolder, EmptyReadsOfZeroCountsUseOneLineEach) {
    std::int32_t status = -1;
    auto s = read(fixture("no_water_no_env.input"), status);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(s->NCONW, 0);
    EXPECT_EQ(s->NENV, 0);
    EXPECT_EQ(s->ALFCO1, 5.0f); // items after the empty reads are in step
    EXPECT_EQ(s->ROV(2), 0.02f);
    EXPECT_EQ(s->MXWALL.place(5), 2);

    // No junctions: items 5 and 20 use up two lines and items 9, 11, 12, 19 and 38 one
    // line each, whatever they hold; items 39 to 41 are their header lines only.
    std::string text = with_values(fixture("small.input"), "NCONN", "0");
    for (const char *tag : {"IVCONN-FROM", "IVCONN-TO", "SEC", "HCONN", "RLXL", "IZITA", "CONSTZ-1",
                            "CONSTZ-2", "IARMAT"})
        text = with_values(text, tag, "used up");
    // Removing the per-junction lines keeps the text in step with a reader that reads no value
    // lines for these items when there are no junctions.
    for (const char *tag : {"DHYDR-1", "DHYDR-2", "PCON-1", "PCON-2", "SECCON-1", "SECCON-2"})
        text = without_line(text, tag);
    auto none = read(text, status);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(none->NCONN, 0);
    EXPECT_EQ(none->DTNEW, 0.01f);
    EXPECT_EQ(none->NUMREK(2), 2); // items after the junction reads are in step
    EXPECT_EQ(none->IRVKBX(2), 1);
    // With no junctions, nothing is stored for junction 1 and these members hold 0.
    EXPECT_EQ(none->PCON(1) + none->SECCON(1) + none->DHYDR(1), 0.0f);
}

// Wall data the reader cannot accept give statuses 2 to 6 instead of an exception;
// wall_status_detail turns the status and the state into text naming the wall and side that fail.
TEST_F(ModelFolder, WallDataStatuses) {
    struct Case {
        const char *name;
        std::vector<std::pair<std::string, std::string>> edits;
        std::int32_t status;
        std::string detail; // where the wall data fail
    };
    // In this fixture side-1 boxes are limited to NBOX (2), side-2 boxes to NBOX + NENV (3) and
    // groups on either side to NFLMAX (2); the last two cases fix the order of the checks, layers
    // before sides and row 1 before row 3.
    const std::vector<Case> cases = {
        {"layer ends not increasing",
         {{"DELWAL-2", "0.31 0.31"}},
         2,
         "wall 2: layer 2 ends at 0.31 m, layer 1 at 0.31 m"},
        {"side-1 box beyond the boxes",
         {{"SIDE1-BOX", "1 3"}},
         3,
         "wall 2, side 1: box 3, allowed 1 to 2"},
        {"side-1 group beyond NFLMAX",
         {{"SIDE1-GROUP", "3 1"}},
         4,
         "wall 1, side 1: surface group 3, allowed 1 to 2"},
        {"side-2 box beyond the environment boxes",
         {{"SIDE2-BOX", "4 2"}},
         5,
         "wall 1, side 2: box or environment box 4, allowed 1 to 3"},
        {"side-2 group 0",
         {{"SIDE2-GROUP", "1 0"}},
         6,
         "wall 2, side 2: surface group 0, allowed 1 to 2"},
        {"rows 1 and 3 both wrong: row 1 decides",
         {{"SIDE1-BOX", "0 1"}, {"SIDE2-BOX", "9 2"}},
         3,
         "wall 1, side 1: box 0, allowed 1 to 2"},
        {"layers wrong and sides wrong: layers decide",
         {{"DELWAL-2", "0.31 0.1"}, {"SIDE1-BOX", "7 7"}},
         2,
         "wall 2: layer 2 ends at 0.1 m, layer 1 at 0.31 m"},
    };
    // Each case edits a fresh copy of the fixture and expects a status, not an exception, with
    // channel 9 free afterwards.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        std::string text = fixture("small.input");
        for (const auto &[tag, values] : c.edits)
            text = with_values(text, tag, values);
        std::int32_t status = -1;
        auto s = read(text, status);
        EXPECT_EQ(status, c.status);
        EXPECT_EQ(wall_status_detail(*s, status), c.detail);
        EXPECT_FALSE(s->channels.is_connected(9));
    }
}

TEST_F(ModelFolder, FileEndingAfterItem51WithBadLayersGivesStatus2) {
    std::string text = with_values(fixture("small.input"), "DELWAL-2", "0.5 0.2");
    std::int32_t status = -1;
    // The file is cut right after the layer ends, so getting status 2 instead of an end-of-file
    // failure shows that the layer check runs before item 52 is read.
    read(ending_at(text, "DELWAL-2"), status);
    EXPECT_EQ(status, 2);
}

TEST_F(ModelFolder, FailedReadsNameFileLineItemAndMember) {
    struct Case {
        const char *name;
        std::string text;
        std::vector<std::string> parts;
    };
    const std::string base = fixture("small.input");
    // The fixture has a "* row done" line after the rows of item 52: one case ends with only one
    // value for row 2, another drops everything from the last such line, and the last starts at
    // item 2 so the reader meets a header line where NBOX should be.
    const std::vector<Case> cases = {
        {"text for a volume",
         with_values(base, "VOL", "100.0 big"),
         {"koral.input, line 56:", "item 8 (box volumes)", "VOL(1..2), value 2 of 2",
          "expected a real number", "found \"big\""}},
        {"real for an integer",
         with_values(base, "NUMREK", "0 2.5"),
         {"item 42 (numbers of recombiner units)", "expected an integer", "\"2.5\""}},
        {"file ends inside a read",
         ending_at(base, "SIDE1-BOX") + "* row done\n1\n",
         {"end of the file", "item 52 (wall sides)", "MXWALL(1..2, 2)"}},
        {"no line after the last row",
         base.substr(0, base.rfind("* row done")),
         {"end of the file", "the line after the last row of item 52"}},
        {"header lines missing",
         base.substr(base.find("* item 2 header 1")),
         {"item 1 (number of boxes)", "NBOX", "\"*\""}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const std::string message = failure(c.text);
        for (const auto &part : c.parts)
            EXPECT_NE(message.find(part), std::string::npos) << message << "\n  lacks: " << part;
    }
}

TEST_F(ModelFolder, ValuesOutsideWhatTheModelHoldsAreRefused) {
    struct Case {
        std::string tag, values;
        std::vector<std::string> parts;
    };
    // Counts are checked against fixed ranges, such as 1 to 10 boxes or 1 to 12 walls; amounts
    // that cannot be negative may be 0, while volumes, temperatures, inertia lengths, STEPM and
    // the wall properties must exceed 0.
    const std::vector<Case> cases = {
        {"NBOX", "11", {"item 1 (number of boxes), NBOX: expected 1 to 10, found 11"}},
        {"NBOX", "0", {"NBOX: expected 1 to 10, found 0"}},
        {"NCONN", "21", {"NCONN: expected 0 to 20, found 21"}},
        {"NCONW", "-1", {"NCONW: expected 0 to 20, found -1"}},
        {"NENV", "11", {"NENV: expected 0 to 10, found 11"}},
        {"IVCONN-FROM", "1 3", {"IVCONN(2): expected 1 to 2, found 3"}},
        {"IVCONN-TO", "0 1", {"IVCONN(3): expected 1 to 2, found 0"}},
        {"IVCONW-DOWN", "5", {"IVCONW(2): expected 1 to 2, found 5"}},
        {"IVBXFL", "11 1", {"IVBXFL(1): expected 0 to 10, found 11"}},
        {"IALF1-2", "3 21", {"IALF1(2, 2): expected 0 to 20, found 21"}},
        {"IALF2", "-1", {"IALF2(1): expected 0 to 20, found -1"}},
        {"VOL", "100.0 0.0", {"VOL(2): expected a value greater than 0, found 0"}},
        {"SEC",
         "0.5 -0.25",
         {"item 9 (junction flow areas), SEC(2): expected a value of 0 or more, found -0.25"}},
        {"RLXL",
         "0.0 2.0",
         {"item 12 (junction inertia lengths), RLXL(1): expected a value greater than 0, found 0"}},
        {"RLXL", "1.0 -2.0", {"RLXL(2): expected a value greater than 0, found -2"}},
        // A first step that could never grow, or none at all.
        {"DTNEW",
         "1e-45",
         {"item 21 (first time step), DTNEW: expected a value of at least 1.1754944e-38 (the "
          "smallest normal single-precision number), found 1e-45"}},
        {"DTNEW", "-0.1", {"DTNEW: expected a value of at least 1.1754944e-38"}},
        {"ALFCO1", "-5", {"item 17", "ALFCO1: expected a value of 0 or more, found -5"}},
        {"ALFCO2", "-1e-3", {"item 18", "ALFCO2: expected a value of 0 or more, found -0.001"}},
        {"RLXEPS", "-1e-4", {"item 22", "RLXEPS: expected a value of 0 or more"}},
        {"EPSVEL", "-1", {"item 23", "EPSVEL: expected a value of 0 or more"}},
        {"BALMAX", "-1", {"item 24", "BALMAX: expected a value of 0 or more"}},
        {"ITRMAX",
         "0",
         {"item 25 (largest accepted sweep count), ITRMAX: expected 1 or more, "
          "found 0"}},
        // Negative amounts of a gas or dust, of recombiner units or of pool area.
        {"ROV", "0.01 -0.02", {"item 29", "ROV(2): expected a value of 0 or more, found -0.02"}},
        {"ROO2", "-0.27 0.26", {"item 30", "ROO2(1): expected a value of 0 or more"}},
        {"ROAR", "0.9 -1", {"item 31", "ROAR(2): expected a value of 0 or more, found -1"}},
        {"ROH2", "-0.001 0.002", {"item 32", "ROH2(1): expected a value of 0 or more"}},
        {"DUST-3",
         "5e-6 -6e-6",
         {"item 33 (initial dust densities), RODUST(2) for dust component 3: expected a value "
          "of 0 or more, found -6e-06"}},
        {"RODST", "1000 2000 -3000 4000", {"item 35", "RODST(3): expected a value of 0 or more"}},
        {"CDUST", "100 200 300 -400", {"item 36", "CDUST(4): expected a value of 0 or more"}},
        {"FPOOL", "-10.0 5.0", {"item 37 (pool areas), FPOOL(1): expected a value of 0 or more"}},
        {"NUMREK",
         "0 -2",
         {"item 42 (numbers of recombiner units), NUMREK(2): expected 0 or more, "
          "found -2"}},
        {"T1-BOX", "0 300", {"T1(1): expected a value greater than 0"}},
        {"T1-ENV", "-5", {"T1(3): expected a value greater than 0, found -5"}},
        {"NWALL", "13", {"item 44 (number of walls), NWALL: expected 1 to 12, found 13"}},
        {"NWALL", "0", {"NWALL: expected 1 to 12, found 0"}},
        {"STEPM", "1.0 0.0", {"STEPM(2): expected a value greater than 0"}},
        {"NWLAYR", "1 3", {"NWLAYR(2): expected 1 to 2, found 3"}},
        {"NWSTEP", "4 11", {"NWSTEP(2): expected 0 to 10, found 11"}},
        {"NWSTEP", "4 5", {"NWSTEP(2): expected 6 to 10, found 5"}},
        {"NWSTEP", "2 6", {"NWSTEP(1): expected 3 to 10, found 2"}},
        {"WLAMB-2", "15.0 0.0", {"item 49", "WLAMB(2, 2): expected a value greater than 0"}},
        {"AWALL-1", "-7e-7", {"item 50", "AWALL(1, 1): expected a value greater than 0"}},
        {"DELWAL-2", "0.0 0.31", {"item 51", "DELWAL(2, 1): expected a value greater than 0"}},
    };
    const std::string base = fixture("small.input");
    for (const auto &c : cases) {
        SCOPED_TRACE(c.tag + " = " + c.values);
        const std::string message = failure(with_values(base, c.tag, c.values));
        // rfind at position 0 is a starts-with check: every message must begin with the file name
        // and line.
        EXPECT_EQ(message.rfind("koral.input, line ", 0), 0u) << message;
        for (const auto &part : c.parts)
            EXPECT_NE(message.find(part), std::string::npos) << message << "\n  lacks: " << part;
    }
    // A box without gas.
    std::string text = base;
    // Setting all four gases of box 2 to 0 passes each single check but fails their sum, which is
    // reported at item 32, the last of the four.
    for (const char *tag : {"ROV", "ROO2", "ROAR", "ROH2"})
        text = with_values(text, tag, "0.5 0");
    const std::string message = failure(text);
    EXPECT_NE(message.find("item 32 (initial hydrogen densities), ROV(2) + ROO2(2) + ROAR(2) + "
                           "ROH2(2), the gas density of box 2: expected a sum greater than 0, "
                           "found 0"),
              std::string::npos)
        << message;
}

TEST_F(ModelFolder, JunctionWithoutFlowAreaIsAccepted) {
    std::int32_t status = -1;
    // A flow area of 0 is allowed, whereas inertia lengths must exceed 0.
    auto s = read(with_values(fixture("small.input"), "SEC", "0.0 0.25"), status);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(s->SEC(1), 0.0f);
}

TEST_F(ModelFolder, BoxesOfOneGasAndZeroSettingsAreAccepted) {
    // Box 1 holds hydrogen only, box 2 steam only; zero is a meaningful value of the
    // other checked members.
    std::string text = fixture("small.input");
    // The values sit on the boundaries of their checks: zero amounts, ITRMAX 1 and DTNEW exactly
    // the smallest normal float, which shows that bound is inclusive.
    for (const auto &[tag, values] :
         std::vector<std::pair<std::string, std::string>>{{"ROV", "0 0.5"},
                                                          {"ROO2", "0 0"},
                                                          {"ROAR", "0 0"},
                                                          {"ROH2", "0.08 0"},
                                                          {"ALFCO1", "0"},
                                                          {"ALFCO2", "0"},
                                                          {"RLXEPS", "0"},
                                                          {"EPSVEL", "0"},
                                                          {"BALMAX", "0"},
                                                          {"ITRMAX", "1"},
                                                          {"DUST-1", "0 0"},
                                                          {"RODST", "0 0 0 0"},
                                                          {"CDUST", "0 0 0 0"},
                                                          {"FPOOL", "0 0"},
                                                          {"NUMREK", "0 0"},
                                                          {"DTNEW", "1.1754944e-38"}})
        text = with_values(text, tag, values);
    std::int32_t status = -1;
    auto s = read(text, status);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(s->ROH2(1), 0.08f);
    EXPECT_EQ(s->ROV(2), 0.5f);
    EXPECT_EQ(s->ITRMAX, 1);
    EXPECT_EQ(s->DTNEW, std::numeric_limits<float>::min());
}

TEST_F(ModelFolder, BadValuesAreQuotedShortAndEscaped) {
    struct Case {
        const char *name;
        std::string value;
        std::string quoted;
    };
    // Control bytes and bytes above 0x7E appear as \xHH in upper case, a quote and a backslash get
    // a backslash, a carriage return becomes \r, and a value longer than 40 bytes is cut to 40
    // with its full length added.
    const std::vector<Case> cases = {
        {"control bytes", std::string("1\x01\x7f\xe9\"\\x", 7),
         "found \"1\\x01\\x7F\\xE9\\\"\\\\x\""},
        {"carriage return inside", "2\r5", "found \"2\\r5\""},
        {"a megabyte", std::string(1 << 20, 'x'),
         "found \"" + std::string(40, 'x') + "\"... (1048576 bytes in all)"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const std::string message = failure(with_values(fixture("small.input"), "VOL", c.value));
        EXPECT_NE(message.find("VOL(1..2), value 1 of 2: expected a real number, " + c.quoted),
                  std::string::npos)
            << message.substr(0, 300);
        // The whole message stays short even for the megabyte value.
        EXPECT_LT(message.size(), 300u);
    }
}

TEST_F(ModelFolder, GridStepsOfLaterWallsAreKeptWhenTheFirstIsGiven) {
    std::int32_t status = -1;
    // Only a first wall of 0 grid steps forces the others to 0; with 4 for wall 1, wall 2's 0 is
    // kept as read.
    auto s = read(with_values(fixture("small.input"), "NWSTEP", "4 0"), status);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(s->NWSTEP(1), 4);
    EXPECT_EQ(s->NWSTEP(2), 0);
}

TEST_F(ModelFolder, FileThatCannotBeOpenedGivesStatus1) {
    // A directory under the model's name makes the open fail, so the status is 1 and the message
    // carries the system's error text.
    fs::create_directory("koral.input");
    auto s = std::make_unique<State>();
    EXPECT_EQ(KORAL_INPUT(*s), 1);
    EXPECT_EQ(s->EPSMCH, 10.0f * 0x1p-24f); // the constants are set whatever the status
    EXPECT_EQ(s->EPSDEG, 0x1p-23f);
    // NJSPR stays 0, whereas a successful read sets it to 1, so the fixed settings are stored only
    // once the file opens.
    EXPECT_EQ(s->NJSPR, 0);
    try {
        // check_init_status turns status 1 into an InputError naming the file, the status and its
        // reason.
        check_init_status(*s, 1);
        ADD_FAILURE() << "status 1 accepted";
    } catch (const InputError &e) {
        EXPECT_EQ(std::string(e.what()), "koral.input: status 1: the file could not be opened "
                                         "(Is a directory); the model was not built");
    }
}

TEST_F(ModelFolder, ExampleModelReadsAndCoversEverySurfaceGroup) {
    std::int32_t status = -1;
    // The example is read from the folder named by KORAL_EXAMPLES; ASSERT stops the test here,
    // since the checks below need a built model.
    auto s = read(read_text(fs::path(KORAL_EXAMPLES) / "containment" / "koral.input"), status);
    ASSERT_EQ(status, 0);
    EXPECT_EQ(s->NBOX, 5);
    const int nwall = s->NWALL;
    // Row r of wall w is at place (r - 1) × NWALL + w, the same packing as in the small fixture.
    auto side = [&](int w, int row) { return s->MXWALL.place((row - 1) * nwall + w); };
    for (int i = 1; i <= s->NBOX; ++i)
        for (int j = 1; j <= s->IVBXFL(i); ++j) {
            // Each surface group j of box i must be met by some wall, on side 1 (rows 1 and 2) or
            // on side 2 (rows 3 and 4).
            bool covered = false;
            for (int w = 1; w <= nwall; ++w)
                covered = covered || (side(w, 1) == i && side(w, 2) == j) ||
                          (side(w, 3) == i && side(w, 4) == j);
            EXPECT_TRUE(covered) << "box " << i << " group " << j;
        }
    for (int w = 1; w <= nwall; ++w) {
        EXPECT_LE(side(w, 2), s->IVBXFL(side(w, 1))) << "wall " << w;
        // A side-2 box after NBOX is an environment box, which has only group 1; any other side
        // must name a group its box has.
        if (side(w, 3) > s->NBOX)
            EXPECT_EQ(side(w, 4), 1) << "wall " << w;
        else
            EXPECT_LE(side(w, 4), s->IVBXFL(side(w, 3))) << "wall " << w;
    }
    // One forced-outflow junction leaves box 1, and at least one other open one.
    int forced = 0, other_open = 0;
    for (int k = 1; k <= s->NCONN; ++k) {
        // IVCONN(k) is the from-box and IVCONN(NCONN + k) the to-box of junction k.
        const bool at_box_1 = s->IVCONN(k) == 1 || s->IVCONN(s->NCONN + k) == 1;
        // IZITA 5 with box 1 as from-box counts as forced; otherwise a junction touching box 1
        // counts when its IARMAT is not 0.
        if (s->IZITA(k) == 5 && s->IVCONN(k) == 1)
            ++forced;
        else if (at_box_1 && s->IARMAT(k) != 0)
            ++other_open;
    }
    EXPECT_EQ(forced, 1);
    EXPECT_GE(other_open, 1);
}

TEST(ModelStores, PackedRunAndDustColumn) {
    Mat<float, 1, 50, 1, 2> table;
    table(1, 1) = 1.0f;
    table(1, 2) = 9.0f; // beyond wall 1's one layer: not packed
    table(2, 1) = 2.0f;
    table(2, 2) = 3.0f;
    A1<std::int32_t, 50> layers;
    layers(1) = 1;
    layers(2) = 2;
    A1<float, 100> run;
    // Wall 1 has one layer and wall 2 two, so the run takes table(1,1), table(2,1) and table(2,2)
    // in that order and skips table(1,2).
    FIL_MV(50, 2, view(layers), view(table), view(run));
    EXPECT_EQ(run(1), 1.0f);
    EXPECT_EQ(run(2), 2.0f);
    EXPECT_EQ(run(3), 3.0f);
    EXPECT_EQ(run(4), 0.0f);

    A1<float, 10> box;
    box(1) = 4.0f;
    box(2) = 5.0f;
    box(3) = 6.0f;
    Mat<float, 1, 10, 1, 4> dust;
    // With 3 as the leading count, the box values go to column 2 at places 4 to 6; place 7, the
    // start of column 3, holds 0.
    FILL_RODUST0(3, 4, 2, view(box), view(dust));
    EXPECT_EQ(dust.place(4), 4.0f);
    EXPECT_EQ(dust.place(6), 6.0f);
    EXPECT_EQ(dust.place(7), 0.0f);
}

// The console program, run in a fresh folder holding only what the test puts there.
struct ProgramRun {
    // -1 marks a run that did not exit normally, for example one ended by a signal.
    int status = -1;
    std::string out, err;
};

ProgramRun run_koral(const fs::path &dir, const std::string &input) {
    // The stream files go into a sibling folder named after the run folder plus _io, so they never
    // show up in the run folder the tests list.
    const fs::path io = dir.parent_path() / (dir.filename().string() + "_io");
    fs::create_directories(io);
    std::ofstream(io / "stdin") << input;
    // The shell changes into the run folder first, so the program finds koral.input in its working
    // directory; stdin comes from the prepared file and both output streams go to files.
    const std::string cmd = "cd '" + dir.string() + "' && '" + KORAL_BINARY + "' < '" +
                            (io / "stdin").string() + "' > '" + (io / "stdout").string() +
                            "' 2> '" + (io / "stderr").string() + "'";
    ProgramRun r;
    const int rc = std::system(cmd.c_str());
    // std::system returns a wait status; WEXITSTATUS applies only when WIFEXITED holds.
    r.status = WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
    r.out = read_text(io / "stdout");
    r.err = read_text(io / "stderr");
    // The stream folder is removed so that a later call for the same folder starts afresh.
    fs::remove_all(io);
    return r;
}

std::vector<std::string> files_in(const fs::path &dir) {
    std::vector<std::string> names;
    // The order follows directory_iterator, which is unspecified; callers compare with an empty
    // list or with a single name.
    for (const auto &e : fs::directory_iterator(dir))
        names.push_back(e.path().filename().string());
    return names;
}

TEST_F(ModelFolder, MissingFileStopsAfterEnterWithExitStatus1) {
    // The PAUSE must end on a newline and also on input that is already at its end.
    for (const std::string input : {"\n", ""}) { // Enter, or the end of the input
        SCOPED_TRACE(input.empty() ? "end of input" : "Enter");
        const ProgramRun r = run_koral(folder_, input);
        EXPECT_EQ(r.out, "STOP: File koral.input not exist\nPAUSE\n");
        EXPECT_EQ(r.status, 1) << r.err;
        // Nothing is written into the run folder when the model file is absent.
        EXPECT_TRUE(files_in(folder_).empty());
    }
}

TEST_F(ModelFolder, RefusedModelFilesEndTheProgramWithoutWritingFiles) {
    struct Case {
        const char *name;
        std::string tag, values;
        std::vector<std::string> words;
    };
    const std::vector<Case> cases = {
        {"negative nitrogen", "ROAR", "0.9 -0.88", {"line 167", "ROAR(2)", "0 or more", "-0.88"}},
        {"a first step that cannot grow", "DTNEW", "1e-45", {"DTNEW", "smallest normal"}},
        {"no sweep allowed", "ITRMAX", "0", {"ITRMAX: expected 1 or more, found 0"}},
        {"a pressure beyond single precision",
         "T1-BOX",
         "3e38 310",
         {"box 1: the initial pressure inf Pa", "not a finite number"}},
        {"a wall side naming a missing surface group",
         "SIDE1-GROUP",
         "3 1",
         {"status 4", "wall 1, side 1: surface group 3, allowed 1 to 2"}},
        {"a megabyte value",
         "VOL",
         std::string(1 << 20, '7') + "x",
         {"... (1048577 bytes in all)"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        write_model(with_values(fixture("small.input"), c.tag, c.values));
        const ProgramRun r = run_koral(folder_, "");
        EXPECT_EQ(r.status, 1);
        // The refusal goes to standard error as one line starting with "koral: ", under 400 bytes
        // even for the megabyte value.
        EXPECT_EQ(r.err.rfind("koral: ", 0), 0u) << r.err.substr(0, 300);
        EXPECT_LT(r.err.size(), 400u);
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err.substr(0, 300);
        for (const auto &word : c.words)
            EXPECT_NE(r.err.find(word), std::string::npos) << r.err.substr(0, 300);
        // Only the model file may remain, so the program writes no output files before refusing
        // the model.
        EXPECT_EQ(files_in(folder_), std::vector<std::string>{"koral.input"});
    }
}

TEST_F(ModelFolder, FailedReadEndsTheProgramWithoutWritingFiles) {
    // A value that is not a number ends the program like a refused value: exit 1, the reader's
    // message after "koral: ", and no files written.
    write_model(with_values(fixture("small.input"), "RLXEPS", "tight"));
    const ProgramRun r = run_koral(folder_, "");
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err.rfind("koral: koral.input, line ", 0), 0u) << r.err;
    EXPECT_NE(r.err.find("RLXEPS"), std::string::npos) << r.err;
    EXPECT_EQ(files_in(folder_), std::vector<std::string>{"koral.input"});
}

} // namespace
} // namespace koral
