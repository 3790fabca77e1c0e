/*
 * Checks three helpers. PCVTIS writes an integer left-justified into a string and sets its length.
 * PCLLPS squeezes blanks out of a leading span. LUNFRI returns the lowest unconnected channel,
 * counting up from 9.
 */
#include <gtest/gtest.h>

#include "core/state.h"
#include "util/free_channel.h"
#include "util/text.h"

namespace koral {

TEST(IntegerText, LeftJustifiedDigitsOrSixAsterisks) {
    struct Case {
        std::int32_t i;
        const char *text;
        std::int32_t l;
    };
    // 999999 and -99999 fit in six characters; one digit more gives six asterisks.
    const Case cases[] = {
        {7, "7", 1},
        {-42, "-42", 3},
        {0, "0", 1},
        {123456, "123456", 6},
        {999999, "999999", 6},
        {-99999, "-99999", 6},
        {1000000, "******", 6},
        {-100000, "******", 6},
    };
    for (const auto &c : cases) {
        // The ghij check shows that nothing from position 6 onward is written.
        std::string str = "abcdefghij";
        std::int32_t l = -1;
        PCVTIS(c.i, str, l);
        EXPECT_EQ(l, c.l) << c.i;
        EXPECT_EQ(str.substr(0, l), c.text) << c.i;
        EXPECT_EQ(str.substr(6), "ghij") << c.i;
    }
    // Three characters throw even when the digits would fit.
    std::string short_text = "abc";
    std::int32_t l = 0;
    EXPECT_THROW(PCVTIS(1, short_text, l), RunFault);
}

TEST(IntegerText, SqueezeBlanksKeepsTail) {
    struct Case {
        const char *in;
        std::int32_t l_in;
        const char *out;
        std::int32_t l_out;
    };
    // Non-blanks of the first l characters move to the front and l becomes their count. An l of
    // zero or less leaves the string unchanged and gives 0.
    const Case cases[] = {
        {"a b c", 5, "abc c", 3},   {"a b c", 0, "a b c", 0},
        {"    12", 6, "12  12", 2}, // the old characters after the new length stay
        {"   ", 3, "   ", 0},       {"ab", -2, "ab", 0},
    };
    for (const auto &c : cases) {
        std::string s = c.in;
        std::int32_t l = c.l_in;
        PCLLPS(s, l);
        EXPECT_EQ(s, c.out) << c.in;
        EXPECT_EQ(l, c.l_out) << c.in;
    }
}

TEST(FreeChannel, FirstUnconnectedFromNine) {
    auto s = std::make_unique<State>();
    EXPECT_EQ(LUNFRI(*s), 9);
    s->channels.connect(9);
    s->channels.connect(10);
    s->channels.connect(12);
    EXPECT_EQ(LUNFRI(*s), 11);
    s->channels.disconnect(9);
    EXPECT_EQ(LUNFRI(*s), 9);
}

} // namespace koral
