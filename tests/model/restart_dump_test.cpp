#include "model/restart_dump.h"

#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

namespace koral {
namespace {

namespace fs = std::filesystem;

// Every file test runs in a fresh temporary folder and returns to where it started.
class RestartDump : public testing_support::InTempFolder {};

std::vector<std::uint8_t> file_bytes(const char *name) {
    std::ifstream in(name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void touch(const char *name) {
    std::ofstream(name) << "old\n";
}

std::string text_of(const char *name) {
    std::ifstream in(name);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Little-endian bytes of a value as they stand in the file.
template <typename T> std::array<std::uint8_t, sizeof(T)> le_bytes(T value) {
    std::array<std::uint8_t, sizeof(T)> out{};
    std::uint64_t bits = 0;
    std::memcpy(&bits, &value, sizeof(T));
    for (std::size_t i = 0; i < sizeof(T); ++i)
        out[i] = static_cast<std::uint8_t>(bits >> (8 * i));
    return out;
}

template <typename T>
void expect_at(const std::vector<std::uint8_t> &file, std::size_t offset, T value) {
    const auto want = le_bytes(value);
    ASSERT_LE(offset + want.size(), file.size());
    for (std::size_t i = 0; i < want.size(); ++i)
        EXPECT_EQ(file[offset + i], want[i]) << "file byte " << offset + i;
}

// Fills every stored place of the wall geometry and wall temperatures with values that
// differ from place to place and from one seed to the next.
void fill_walls(State &s, int seed) {
    s.NWALL = 7 + seed;
    for (int k = 1; k <= 50; ++k) {
        s.NWLAYR.place(k) = seed * 1000 + k;
        s.NWSTEP.place(k) = -(seed * 1000 + k);
        s.STEPM.place(k) = 1.0f + 0.01f * k + seed;
    }
    for (int k = 1; k <= 100; ++k) {
        s.LAYSTP.place(k) = 3 * k + seed;
        s.WLAMB.place(k) = 0.5f * k - seed;
        s.AWALL.place(k) = 1.0e-7f * k * (seed + 1);
        s.DELWAL.place(k) = 0.001f * k + 0.1f * seed;
    }
    for (int k = 1; k <= 200; ++k)
        s.MXWALL.place(k) = k * (seed % 2 == 0 ? 1 : -1) + seed;
    for (int k = 1; k <= 550; ++k)
        s.TWALL.place(k) = 273.15 + 0.123456789 * k + seed;
}

template <typename A> bool same_bytes(const A &a, const A &b) {
    return std::memcmp(a.data(), b.data(), sizeof(a.v)) == 0;
}

void expect_same_walls(const State &got, const State &want) {
    EXPECT_EQ(got.NWALL, want.NWALL);
    EXPECT_TRUE(same_bytes(got.NWLAYR, want.NWLAYR));
    EXPECT_TRUE(same_bytes(got.NWSTEP, want.NWSTEP));
    EXPECT_TRUE(same_bytes(got.LAYSTP, want.LAYSTP));
    EXPECT_TRUE(same_bytes(got.MXWALL, want.MXWALL));
    EXPECT_TRUE(same_bytes(got.STEPM, want.STEPM));
    EXPECT_TRUE(same_bytes(got.WLAMB, want.WLAMB));
    EXPECT_TRUE(same_bytes(got.AWALL, want.AWALL));
    EXPECT_TRUE(same_bytes(got.DELWAL, want.DELWAL));
    EXPECT_TRUE(same_bytes(got.TWALL, want.TWALL));
}

TEST_F(RestartDump, ReadBackRestoresEveryByteIntoAFreshState) {
    auto s = std::make_unique<State>();
    fill_walls(*s, 1);
    WRITE_DUMP(*s);
    EXPECT_EQ(s->memo.NDUMPW, 2);

    auto fresh = std::make_unique<State>();
    READ_DUMP(*fresh);
    expect_same_walls(*fresh, *s);
    EXPECT_EQ(fresh->memo.NDUMPR, 2);
    EXPECT_EQ(fresh->LSAVE1, -7500);
    EXPECT_EQ(fresh->LSAVE2, 3004);
    EXPECT_EQ(fresh->LSAVE3, 4400);
    EXPECT_FALSE(fresh->channels.is_connected(9)); // the channel is released after use
}

// A fresh dump: 7404 bytes in 15 records of 2048 bytes, each carrying 512 bytes of the
// dump; the wall geometry first, then the wall temperatures, with nothing between.
TEST_F(RestartDump, FreshDumpFileLayout) {
    auto s = std::make_unique<State>();
    s->NWALL = 3;
    s->NWLAYR(1) = 2;
    s->LAYSTP.place(28) = 77;    // dump byte 512: first byte of record 2
    s->DELWAL.place(100) = 2.5f; // dump bytes 3000..3003, the end of the wall geometry
    s->TWALL(1, 0) = 300.5;      // dump byte 3004
    s->TWALL(50, 10) = -2.0;     // the last 8 bytes of the dump
    WRITE_DUMP(*s);

    const auto file = file_bytes("common.sav");
    ASSERT_EQ(file.size(), 15u * 2048u);
    expect_at(file, 0, std::int32_t{3});
    expect_at(file, 4, std::int32_t{2});
    expect_at(file, 512, std::int32_t{0}); // the rest of record 1 carries no dump bytes
    expect_at(file, 2048, std::int32_t{77});
    expect_at(file, 5 * 2048 + 440, 2.5f);
    expect_at(file, 5 * 2048 + 444, 300.5);
    expect_at(file, 14 * 2048 + 236 - 8, -2.0);
    for (std::size_t k = 14 * 2048 + 236; k < file.size(); ++k)
        ASSERT_EQ(file[k], 0) << "file byte " << k;
}

// Each dump keeps its own records: a second dump leaves the first one readable, and
// each read-back starts at its own first record.
TEST_F(RestartDump, LaterDumpKeepsEarlierOneAndReadBacksFollowInOrder) {
    auto first = std::make_unique<State>();
    auto second = std::make_unique<State>();
    fill_walls(*first, 1);
    fill_walls(*second, 2);

    auto s = std::make_unique<State>();
    fill_walls(*s, 1);
    WRITE_DUMP(*s);
    fill_walls(*s, 2);
    WRITE_DUMP(*s);
    EXPECT_EQ(s->memo.NDUMPW, 3);
    EXPECT_EQ(fs::file_size("common.sav"), 30u * 2048u);

    auto back = std::make_unique<State>();
    READ_DUMP(*back);
    expect_same_walls(*back, *first);
    READ_DUMP(*back);
    expect_same_walls(*back, *second);

    // There is no third dump: the failure is reported and changes nothing.
    EXPECT_THROW(READ_DUMP(*back), DumpFault);
    expect_same_walls(*back, *second);
    EXPECT_EQ(back->memo.NDUMPR, 3);
    EXPECT_FALSE(back->channels.is_connected(9));
}

// A stretch of exactly one record's payload: one record written inside the packing,
// nothing more at the end; the read-back takes exactly that record. Counts of 0 or
// less move nothing and touch no record.
TEST_F(RestartDump, StretchOfOneRecordPayload) {
    auto s = std::make_unique<State>();
    std::array<std::uint8_t, 512> out{};
    for (int k = 0; k < 512; ++k)
        out[k] = static_cast<std::uint8_t>(k * 7 + 1);
    const DumpChannel lun{9, ::open("common.sav", O_RDWR | O_CREAT, 0666)};
    ASSERT_GE(lun.fd, 0);

    I4 IREC = 1, IPOS = 1;
    for (I4 count : {0, -7500}) {
        EXPECT_EQ(PWRSVA(*s, lun, 1, IREC, IPOS, out, count), 0);
        EXPECT_EQ(PRDSVA(*s, lun, 1, IREC, IPOS, {}, count), 0);
    }
    EXPECT_EQ(IREC, 1);
    EXPECT_EQ(IPOS, 1);
    EXPECT_TRUE(s->memo.dump_read_pending);
    EXPECT_EQ(fs::file_size("common.sav"), 0u);

    EXPECT_EQ(PWRSVA(*s, lun, 1, IREC, IPOS, out, 512), 0);
    EXPECT_EQ(IREC, 2);
    EXPECT_EQ(IPOS, 1);
    EXPECT_EQ(PSVTER(*s, lun, IREC, IPOS), 0);
    EXPECT_EQ(fs::file_size("common.sav"), 2048u);

    std::array<std::uint8_t, 512> in{};
    s->IAUX(1) = 0;
    IREC = 1;
    EXPECT_EQ(PRDSVA(*s, lun, 1, IREC, IPOS, in, 512), 0);
    EXPECT_EQ(in, out);
    EXPECT_EQ(IREC, 2);
    EXPECT_EQ(IPOS, 1);
    EXPECT_TRUE(s->memo.dump_read_pending);
    ::close(lun.fd);
}

// A record is read back by its number; one the file does not hold is reported with the
// error code in the record number. A dump cut short in its wall temperatures is
// reported and restores nothing, not even the wall geometry read before the cut.
TEST_F(RestartDump, FailedRecordReadIsReported) {
    auto s = std::make_unique<State>();
    fill_walls(*s, 1);
    WRITE_DUMP(*s);
    const auto file = file_bytes("common.sav");

    const DumpChannel lun{9, ::open("common.sav", O_RDWR)};
    ASSERT_GE(lun.fd, 0);
    I4 IREC = 2;
    EXPECT_EQ(PSVWR1(*s, lun, IREC), 0);
    EXPECT_EQ(IREC, 2);
    EXPECT_TRUE(std::equal(file.begin() + 2048, file.begin() + 2048 + 512, s->IAUX.data()));

    ASSERT_EQ(::ftruncate(lun.fd, 8 * 2048), 0); // records 9 to 15 are gone
    IREC = 9;
    EXPECT_EQ(PSVWR1(*s, lun, IREC), 1);
    EXPECT_GT(IREC, 0);
    std::array<std::uint8_t, 1> byte{};
    IREC = 9;
    I4 IPOS = 1;
    s->memo.dump_read_pending = true;
    EXPECT_EQ(PRDSVA(*s, lun, 1, IREC, IPOS, byte, 1), 1);
    EXPECT_GT(IREC, 0);
    ::close(lun.fd);

    auto old = std::make_unique<State>();
    fill_walls(*old, 2);
    auto back = std::make_unique<State>();
    fill_walls(*back, 2);
    EXPECT_THROW(READ_DUMP(*back), DumpFault);
    expect_same_walls(*back, *old);
    EXPECT_EQ(back->memo.NDUMPR, 1);
    EXPECT_FALSE(back->channels.is_connected(9));
}

// A record that cannot be written is reported: the packing operation returns 1 with the
// error code in the record number, and the dump throws without advancing its counter.
TEST_F(RestartDump, FailedRecordWriteIsReported) {
    if (!fs::exists("/dev/full"))
        GTEST_SKIP() << "no /dev/full to fail writes on";
    fs::create_symlink("/dev/full", "common.sav");
    auto s = std::make_unique<State>();
    const DumpChannel lun{9, ::open("common.sav", O_RDWR)};
    ASSERT_GE(lun.fd, 0);
    std::array<std::uint8_t, 512> bytes{};
    I4 IREC = 1, IPOS = 1;
    EXPECT_EQ(PWRSVA(*s, lun, 1, IREC, IPOS, bytes, 512), 1);
    EXPECT_EQ(IREC, ENOSPC);
    ::close(lun.fd);

    EXPECT_THROW(WRITE_DUMP(*s), DumpFault);
    EXPECT_EQ(s->memo.NDUMPW, 1);
    EXPECT_FALSE(s->channels.is_connected(9));
}

// Before a run "error.txt" always goes; "common.sav" goes only when no continuation
// with the dump is asked for. Nothing is written to the console.
TEST_F(RestartDump, DetsavCleansUpOldFiles) {
    struct Case {
        bool restrt, ldump, dump_kept;
    };
    for (const Case c : {Case{false, false, false}, Case{true, false, true},
                         Case{false, true, true}, Case{true, true, true}}) {
        SCOPED_TRACE(::testing::Message() << "RESTRT " << c.restrt << " LDUMP " << c.ldump);
        touch("error.txt");
        touch("common.sav");
        auto s = std::make_unique<State>();
        s->RESTRT = c.restrt;
        s->LDUMP = c.ldump;
        ::testing::internal::CaptureStdout();
        DETSAV(*s);
        EXPECT_EQ(::testing::internal::GetCapturedStdout(), "");
        EXPECT_FALSE(fs::exists("error.txt"));
        EXPECT_EQ(fs::exists("common.sav"), c.dump_kept);
        EXPECT_FALSE(s->channels.is_connected(9));
        fs::remove("common.sav");
    }
    // With neither file present there is nothing to delete and nothing to report.
    auto s = std::make_unique<State>();
    EXPECT_NO_THROW(DETSAV(*s));
}

// A continuation whose dump is missing leaves "error.txt", writes its console texts,
// waits for Enter, and ends the console program with a failure status.
TEST_F(RestartDump, DetsavStopsAContinuationWithoutItsDump) {
    const std::string style = GTEST_FLAG_GET(death_test_style);
    GTEST_FLAG_SET(death_test_style, "fast"); // the child shares this temporary folder
    std::ofstream("enter.txt") << "\n";
    std::fflush(stdout);
    auto run_console = [] {
        std::freopen("console.txt", "w", stdout);
        std::freopen("enter.txt", "r", stdin);
        auto s = std::make_unique<State>();
        s->RESTRT = true;
        s->LDUMP = true;
        touch("error.txt");
        try {
            DETSAV(*s);
        } catch (const Fault &f) { // as the console program does
            std::fprintf(stderr, "koral: %s\n", f.what());
            std::exit(f.status);
        }
        std::exit(0);
    };
    EXPECT_EXIT(run_console(), ::testing::ExitedWithCode(2),
                "koral: File common.sav not exist, impossible to continue");
    EXPECT_EQ(text_of("console.txt"), "STOP: File common.sav not exist\nPAUSE\n");
    EXPECT_EQ(text_of("error.txt"), "  File common.sav not exist, impossible to continue...\n");
    EXPECT_FALSE(fs::exists("common.sav"));
    GTEST_FLAG_SET(death_test_style, style);
}

} // namespace
} // namespace koral
