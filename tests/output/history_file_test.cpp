/*
 * Checks the history-file layer: title headers, fixed-width record lines, creating, appending to
 * and deleting history files on one unit, finding where a continued run resumes, and the
 * surface-temperature record. Each operation opens the unit and closes it again, so the unit is
 * disconnected afterwards, even when a run fault is thrown.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "output/history_file.h"
#include "output_test_support.h"

namespace koral {

using testing_support::read_lines;
using testing_support::write_text;

class HistoryFileTest : public testing_support::InTempFolder {
  protected:
    std::unique_ptr<State> s = std::make_unique<State>();
    std::unique_ptr<TitleTable> TITLE = std::make_unique<TitleTable>();

    // Writes a header of n titles to h.out on unit 9, then closes the unit so the line can be read
    // back; TITUL also leaves the titles in TITLE.
    std::string header(I4 n, const char *prefix, I4 flag = 0) {
        HistoryFile unit(s->channels, 9);
        unit.open_rewrite("h.out");
        TITUL(unit, n, prefix, *TITLE, flag);
        unit.close();
        return read_lines("h.out").at(0);
    }
};

TEST_F(HistoryFileTest, HeaderTitlesOfOneToThreeDigits) {
    // A 14-character time title, then 12 characters per title: 14 + 12 * 12 = 158.
    const std::string h12 = header(12, "T_box_");
    EXPECT_EQ(h12.size(), 158u);
    EXPECT_EQ(h12.substr(0, 14), "  Time        ");
    EXPECT_EQ(h12.substr(14, 12), "T_box__1    ");
    EXPECT_EQ(h12.substr(14 + 8 * 12, 12), "T_box__9    ");
    // The title is the prefix, an underscore and the number, padded to 12, so a second digit takes
    // one of the padding blanks.
    EXPECT_EQ(h12.substr(14 + 9 * 12, 12), "T_box__10   ");
    EXPECT_EQ(h12.substr(14 + 11 * 12), "T_box__12   ");

    const std::string h100 = header(100, "Nod___");
    EXPECT_EQ(h100.size(), 14u + 1200u);
    EXPECT_EQ(h100.substr(14 + 99 * 12), "Nod____100  ");
    EXPECT_EQ(std::string((*TITLE)(100).data(), 12), "Nod____100  ");

    EXPECT_EQ(header(0, "Veloty"), "  Time        "); // no columns: the time title alone
    // Flag 1 writes a 15-character "Walls" title in place of the 14-character time title.
    EXPECT_EQ(header(1, "P_box_", 1), "  Walls        P_box__1    ");
    EXPECT_THROW(header(1000, "P_box_"), RunFault); // 999 titles at most
}

// The time takes 11 characters with five mantissa digits; each value adds 12: a separating blank
// and 11 characters with four digits.
TEST_F(HistoryFileTest, RecordLineLayout) {
    RecordLine line(125.0f);
    EXPECT_EQ(line.str(), "0.12500E+03");
    line.add(0.0).add(-12.5);
    EXPECT_EQ(line.str(), "0.12500E+03  0.0000E+00 -0.1250E+02");
    EXPECT_EQ(line.str().size(), 11u + 12u * 2u);
    // The second argument caps the line at two values, and adding a third is a run fault.
    RecordLine wall(0.0f, 2);
    wall.add(1).add(2);
    EXPECT_THROW(wall.add(3), RunFault);
}

TEST_F(HistoryFileTest, AppendAfterHeaderAndSkipModeReplacesTheRest) {
    HistoryFile unit(s->channels, 9);
    // A selected file is created with its header: one line here.
    create_history_file(unit, "P.out", true, "P_box_", 1, *TITLE);
    append_record(unit, "P.out", 0, RecordLine(1.0f).add(1));
    append_record(unit, "P.out", 0, RecordLine(2.0f).add(2));
    append_record(unit, "P.out", 0, RecordLine(3.0f).add(3));
    EXPECT_FALSE(s->channels.is_connected(9));
    ASSERT_EQ(read_lines("P.out").size(), 4u);

    // Keep the header and the first record; the next record replaces the rest.
    append_record(unit, "P.out", 2, RecordLine(2.5f).add(9));
    const auto lines = read_lines("P.out");
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0], "  Time        P_box__1    ");
    EXPECT_EQ(lines[1], "0.10000E+01  0.1000E+01");
    EXPECT_EQ(lines[2], "0.25000E+01  0.9000E+01");

    // Passing over more lines than the file holds ends the run, naming the file.
    try {
        BXOPEN(unit, "P.out", 7);
        FAIL() << "expected a run fault";
    } catch (const RunFault &f) {
        EXPECT_NE(std::string(f.what()).find("P.out"), std::string::npos);
    }
}

// A deselected file is deleted if present and not created if absent; a selected one is rewritten
// with its header only.
TEST_F(HistoryFileTest, CreationDeletesDeselectedFilesAndFailuresNameTheFile) {
    write_text("Ro_dst_nul.out", "left from an earlier run\n");
    write_text("T.out", "left from an earlier run\nsecond line\n");
    HistoryFile unit(s->channels, 9);
    create_history_file(unit, "Ro_dst_nul.out", false, "Ro_dst", 2, *TITLE);
    create_history_file(unit, "Absent.out", false, "Ro_dst", 2, *TITLE);
    create_history_file(unit, "T.out", true, "T_box_", 1, *TITLE);
    EXPECT_FALSE(std::filesystem::exists("Ro_dst_nul.out"));
    EXPECT_FALSE(std::filesystem::exists("Absent.out"));
    EXPECT_EQ(read_lines("T.out"), std::vector<std::string>{"  Time        T_box__1    "});

    std::filesystem::create_directory("G_v.out");
    // A directory in the way makes both creating and deleting fail, each as a run fault that names
    // the file.
    for (bool selected : {true, false}) {
        try {
            create_history_file(unit, "G_v.out", selected, "G_vapr", 1, *TITLE);
            FAIL() << "expected a run fault";
        } catch (const RunFault &f) {
            EXPECT_NE(std::string(f.what()).find("G_v.out"), std::string::npos) << f.what();
        }
    }
    EXPECT_THROW(append_record(unit, "G_v.out", 0, RecordLine(0.0f)), RunFault);
    EXPECT_FALSE(s->channels.is_connected(9));

    // A write that fails (a full device) is a run fault naming the file too.
    if (std::filesystem::exists("/dev/full")) {
        std::filesystem::create_symlink("/dev/full", "C_v.out");
        try {
            append_record(unit, "C_v.out", 0, RecordLine(0.0f).add(1));
            FAIL() << "expected a run fault";
        } catch (const RunFault &f) {
            EXPECT_EQ(std::string(f.what()),
                      "cannot write to the history file C_v.out: No space left on device");
        }
        EXPECT_FALSE(s->channels.is_connected(9));
    }
}

// The count returned equals the lines to keep (the header plus the records before TIME - DT),
// matching append_record's skip count.
TEST_F(HistoryFileTest, ContinuationCountsRecordsBeforeTheResumeTime) {
    write_text("Screen.out", std::string("header\n") + "0.10000E+01\n0.20000E+01\n0.30000E+01\n");
    struct Case {
        double time;
        float dt;
        I4 expected;
    } cases[] = {
        {2.5, 0.5f, 2},       // resume at 2 s: one earlier record, then the one at 2 s
        {5.5, 0.5f, 4},       // every record earlier: count to the end of the file
        {1.0, 0.5f, 1},       // resume before the first record
        {2.0000004, 0.0f, 2}, // five digits: 2.0000004 s resumes at 2.0000 s
    };
    for (const Case &c : cases) {
        s->TIME = c.time;
        s->DT = c.dt;
        EXPECT_EQ(IPOSIF(*s, 9, "Screen.out"), c.expected) << c.time;
        EXPECT_FALSE(s->channels.is_connected(9));
    }
    // A missing file is created empty, and the count is 1 both then and on the next call.
    EXPECT_EQ(IPOSIF(*s, 9, "Missing.out"), 1);
    EXPECT_TRUE(std::filesystem::exists("Missing.out"));
    EXPECT_EQ(IPOSIF(*s, 9, "Missing.out"), 1); // now empty

    // An unreadable time field is a run fault.
    write_text("Bad.out", "header\n0.10000E+01\n***********\n");
    s->TIME = 5;
    try {
        IPOSIF(*s, 9, "Bad.out");
        FAIL() << "expected a run fault";
    } catch (const RunFault &f) {
        EXPECT_EQ(std::string(f.what()), "IPOSIF ...");
    }
    EXPECT_FALSE(s->channels.is_connected(9));
}

TEST_F(HistoryFileTest, SurfaceTemperatureRecordReadsEachBoxsGroup) {
    const I4 nbox = 2;
    auto TW = packed(s->TW, nbox);
    TW(1, 1) = 300.0f;
    TW(2, 1) = 310.0f;
    TW(1, 2) = 320.0f;
    TW(2, 2) = 373.15f;
    s->NPRNFL(1) = 1;
    s->NPRNFL(2) = 2;
    // Box i reads its value from group NPRNFL(i): box 1 gives TW(1, 1) = 300 K, box 2 gives TW(2,
    // 2) = 373.15 K. The call passing 0 gives 26.85 and 100.0 degrees Celsius, while the one
    // passing 1 writes the kelvin values.
    OUTMTX(*s, nbox, 2, 0, 1, view(s->NPRNFL), 0, TW, 1.0f, 0);
    OUTMTX(*s, nbox, 2, 0, 1, view(s->NPRNFL), 1, TW, 2.0f, 0);
    OUTMTX(*s, nbox, 2, 0, 0, view(s->NPRNFL), 1, TW, 3.0f, 0); // switch off: no record
    // No header line is written here: the first record is the first line.
    const auto lines = read_lines("Tfl_in.out");
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], "0.10000E+01  0.2685E+02  0.1000E+03");
    EXPECT_EQ(lines[1], "0.20000E+01  0.3000E+03  0.3731E+03");
}

} // namespace koral
