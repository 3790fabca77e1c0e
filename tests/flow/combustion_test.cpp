/*
 * Tests DIAGN_FLAME, which keeps a flame mode per box in s->memo (0 none, 1 burning, 2 detonation)
 * from the hydrogen, oxygen and vapour mole fractions, writes a message to diagnos.out for each
 * change of mode and copies the burning changes with the fractions to channel 1000. The fixture
 * builds a ten-box state in a temporary folder and sets exact fractions through the densities.
 * Each test calls DIAGN_FLAME once or more at increasing TIMEF and reads the files back.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "flow/combustion.h"
#include "output/output_test_support.h"

namespace koral {

using testing_support::read_lines;
using testing_support::write_text;
namespace fs = std::filesystem;

namespace {

// The density [kg/m3] whose mole fraction, with a molar density of 1 mol per kg of gas
// (AMJU = ROGAS = 1), is exactly x.
float density_for(float x, float molar_mass) {
    float d = x * molar_mass;
    // With AMJU = ROGAS = 1 the fraction is d / molar_mass; x * molar_mass can round so that the
    // quotient misses x by an ulp, so d moves one ulp at a time, up when the quotient is low and
    // down when it is high, for at most eight tries.
    for (int k = 0; k < 8 && d / molar_mass * 1.0f != x; ++k)
        d = std::nextafter(d, d / molar_mass < x ? 1.0f : 0.0f);
    // Fails the calling test if no nearby density gives x exactly, so that boundary cases such as
    // 0.042 really lie on the boundary.
    EXPECT_EQ(d / molar_mass * 1.0f, x) << "no density gives the fraction " << x;
    return d;
}

struct Mixture {
    // Mole fractions of hydrogen, oxygen and vapour in one box.
    float xH2, xO2, xV;
};

const Mixture NONE{0.01f, 0.20f, 0.10f};  // mode 0
const Mixture BURN{0.08f, 0.20f, 0.10f};  // mode 1
const Mixture DETON{0.30f, 0.20f, 0.10f}; // mode 2

class CombustionDiagnostics : public testing_support::InTempFolder {
  protected:
    void SetUp() override {
        InTempFolder::SetUp();
        s = std::make_unique<State>();
        s->NBOX = 10;
        // Lowest burnable hydrogen fraction; the boundary cases show a box at exactly 0.042 in
        // mode 1.
        s->XH2MIN = 0.042f;
        // 1 switches the diagnostics on; with 0 the log is deleted and no mode changes.
        s->IDIAGN = 1;
        for (int i = 1; i <= 10; ++i)
            set(i, NONE);
    }

    void set(int box, const Mixture &m) {
        s->AMJU(box) = 1.0f;
        s->ROGAS(box) = 1.0f;
        // Molar masses of hydrogen, oxygen and water in kg/mol.
        s->ROH2(box) = density_for(m.xH2, 0.002f);
        s->ROO2(box) = density_for(m.xO2, 0.032f);
        s->ROV(box) = density_for(m.xV, 0.018f);
    }

    // One call at model time t with box 1 holding the mixture.
    void call(float t, const Mixture &m) {
        set(1, m);
        s->TIMEF = t;
        DIAGN_FLAME(*s);
    }

    std::vector<std::string> log1000() {
        // Flushes channel 1000 first so that the file holds every record written so far.
        s->channels.flush_1000();
        return read_lines("fort.1000");
    }

    std::unique_ptr<State> s;
};

// The message field: text and box number in 50 characters.
std::string field(const std::string &text, int box) {
    // Example: BURNING and box 1 make 33 characters, padded with blanks to 50, and the leading
    // blank gives 51 before "time:".
    std::string f = text + std::to_string(box);
    f.resize(50, ' ');
    return " " + f;
}

const std::string BURNING = " Burning is possible in the box ";
const std::string DETONATION = " Detonation is possible in the box ";
const std::string DETON_EXPIRED = " Detonation conditions are expired in the box ";
const std::string BURN_EXPIRED = " Burning conditions are expired in the box ";

} // namespace

TEST_F(CombustionDiagnostics, ModesAtTheirBoundaries) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        const char *what;
        Mixture m;
        I4 previous, mode;
    };
    const Case cases[] = {
        {"hydrogen at the lowest burnable fraction", {0.042f, 0.2f, 0.1f}, 0, 1},
        {"hydrogen just below it", {std::nextafter(0.042f, 0.0f), 0.2f, 0.1f}, 1, 0},
        {"hydrogen at 0.14", {0.14f, 0.2f, 0.1f}, 0, 2},
        {"hydrogen just below 0.14", {std::nextafter(0.14f, 0.0f), 0.2f, 0.1f}, 0, 1},
        {"hydrogen at 0.7", {0.7f, 0.2f, 0.1f}, 0, 2},
        {"hydrogen above 0.7 keeps mode 0", {0.8f, 0.2f, 0.1f}, 0, 0},
        {"hydrogen above 0.7 keeps mode 2", {0.8f, 0.2f, 0.1f}, 2, 2},
        {"oxygen at 0.05 and vapour at 0.63 still burn", {0.1f, 0.05f, 0.63f}, 0, 1},
        {"oxygen just below 0.05", {0.1f, std::nextafter(0.05f, 0.0f), 0.1f}, 2, 0},
        {"vapour just above 0.63", {0.3f, 0.2f, std::nextafter(0.63f, 1.0f)}, 2, 0},
        {"a fraction that is not a number keeps the mode", {nan, 0.2f, 0.1f}, 1, 1},
    };
    for (const Case &c : cases) {
        // A fresh state per case, so that no mode is left from the previous case.
        s = std::make_unique<State>();
        s->NBOX = 1;
        s->XH2MIN = 0.042f;
        s->IDIAGN = 1;
        s->memo.DIAGN_FLAME.IFLMODE(1) = c.previous;
        // A fraction that is not a number comes from a box without gas; its mode then stays the
        // previous one.
        if (std::isnan(c.m.xH2)) {
            // A box without gas: its molar mass is 0 / 0.
            s->ROH2(1) = s->ROO2(1) = s->ROV(1) = s->ROGAS(1) = 0.0f;
            s->AMJU(1) = nan;
        } else {
            set(1, c.m);
        }
        DIAGN_FLAME(*s);
        EXPECT_EQ(s->memo.DIAGN_FLAME.IFLMODE(1), c.mode) << c.what;
    }
}

TEST_F(CombustionDiagnostics, MessagesFollowTheChangesOfMode) {
    struct Case {
        const char *what;
        std::vector<Mixture> calls; // at times 1, 2, ...
        std::vector<std::string> log;
    };
    const Mixture TOO_RICH{0.8f, 0.2f, 0.1f};
    // Each expected string holds the message text and the box number before '@' and the model time
    // after it.
    const Case cases[] = {
        {"0 1 1 0 0", {NONE, BURN, BURN, NONE, NONE}, {BURNING + "1@2", BURN_EXPIRED + "1@4"}},
        {"0 1 2 1 0",
         {NONE, BURN, DETON, BURN, NONE},
         {BURNING + "1@2", DETONATION + "1@3", DETON_EXPIRED + "1@4", BURN_EXPIRED + "1@5"}},
        {"1 2 0: detonation expires before burning",
         {BURN, DETON, NONE},
         {BURNING + "1@1", DETONATION + "1@2", DETON_EXPIRED + "1@3", BURN_EXPIRED + "1@3"}},
        {"0 2 0 1 0 2 0: no burning message after a detonation without one",
         {NONE, DETON, NONE, BURN, NONE, DETON, BURN},
         {DETONATION + "1@2", DETON_EXPIRED + "1@3", DETONATION + "1@6", DETON_EXPIRED + "1@7"}},
        {"0 to above 0.7 and back: no message", {NONE, TOO_RICH, NONE}, {}},
        {"2 to above 0.7: stays without a message",
         {DETON, TOO_RICH, TOO_RICH},
         {DETONATION + "1@1"}},
    };
    for (const Case &c : cases) {
        // A fresh state also starts a fresh log, since its first call empties diagnos.out.
        s = std::make_unique<State>();
        s->NBOX = 1;
        s->XH2MIN = 0.042f;
        s->IDIAGN = 1;
        for (std::size_t k = 0; k < c.calls.size(); ++k)
            call(static_cast<float>(k + 1), c.calls[k]);
        std::vector<std::string> expected;
        for (const std::string &m : c.log) {
            const auto at = m.find('@');
            // at - 1 drops the box digit before '@' as well, because field appends the box number
            // itself; the time has eight decimals.
            expected.push_back(field(m.substr(0, at - 1), 1) + "time: " + m.substr(at + 1) +
                               ".00000000");
        }
        EXPECT_EQ(read_lines("diagnos.out"), expected) << c.what;
    }
}

TEST_F(CombustionDiagnostics, BurningMessagesGoToTheLogWithTheFractions) {
    call(1.0f, BURN);
    call(2.0f, DETON);
    call(3.0f, NONE);
    const auto diagnos = read_lines("diagnos.out");
    // Burning at 1, detonation at 2, and at 3 detonation expired and then burning expired.
    ASSERT_EQ(diagnos.size(), 4u);
    // Channel 1000: the burning transitions, each followed by xH2, xO2 and xV.
    const std::vector<std::string> expected = {
        diagnos[0], "  7.99999982E-02 0.200000003 0.100000001", diagnos[3],
        "  9.99999978E-03 0.200000003 0.100000001"};
    EXPECT_EQ(log1000(), expected);
}

TEST_F(CombustionDiagnostics, TheHighestBoxNumberFitsItsField) {
    s->TIMEF = 1.0f;
    set(10, DETON);
    // Box 10 goes straight to detonation, so no burning message is written; the burning mixture at
    // 2.5 then ends the detonation, which gives two lines in all.
    DIAGN_FLAME(*s);
    s->TIMEF = 2.5f;
    set(10, BURN);
    DIAGN_FLAME(*s);
    const auto lines = read_lines("diagnos.out");
    ASSERT_EQ(lines.size(), 2u);
    // The message text has 46 characters, so "10" leaves two blanks before "time:".
    EXPECT_EQ(lines[1], "  Detonation conditions are expired in the box 10  time: 2.50000000");
}

TEST_F(CombustionDiagnostics, TheLogStartsEmptyAndStaysEmptyWithoutChanges) {
    // The first call empties a log left from an earlier run even when no mode changes.
    write_text("diagnos.out", "left by an earlier run\n");
    DIAGN_FLAME(*s);
    ASSERT_TRUE(fs::exists("diagnos.out"));
    EXPECT_EQ(fs::file_size("diagnos.out"), 0u);
    DIAGN_FLAME(*s);
    EXPECT_EQ(fs::file_size("diagnos.out"), 0u);
    EXPECT_FALSE(fs::exists("fort.1000"));
    EXPECT_FALSE(s->channels.is_connected(9)); // closed after every call
}

TEST_F(CombustionDiagnostics, SwitchedOffItDeletesTheLogAndChangesNothing) {
    write_text("diagnos.out", "left by an earlier run\n");
    // Switched off, each call deletes the log, and modes and flags stay at their zero start.
    s->IDIAGN = 0;
    call(1.0f, BURN);
    EXPECT_FALSE(fs::exists("diagnos.out"));
    call(2.0f, DETON);
    EXPECT_FALSE(fs::exists("diagnos.out"));
    EXPECT_EQ(s->memo.DIAGN_FLAME.IFLMODE(1), 0);
    EXPECT_EQ(s->memo.DIAGN_FLAME.IFLAME(1), 0);
    EXPECT_EQ(s->memo.DIAGN_FLAME.IDETON(1), 0);
    EXPECT_FALSE(fs::exists("fort.1000"));
}

TEST_F(CombustionDiagnostics, ALogThatCannotBeOpenedStopsTheRun) {
    // A directory of that name makes the log fail to open; the fault text ends with the reason the
    // system gives.
    fs::create_directory("diagnos.out");
    try {
        DIAGN_FLAME(*s);
        FAIL() << "no fault";
    } catch (const RunFault &fault) {
        EXPECT_STREQ(fault.what(), "cannot open the combustion log diagnos.out: Is a directory");
    }
}

} // namespace koral
