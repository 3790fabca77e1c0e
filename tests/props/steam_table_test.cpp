#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "props/steam_table.h"

namespace koral {

namespace {
constexpr float unchanged = -12345.0f; // the caller's value before a lookup
const float nan = std::numeric_limits<float>::quiet_NaN();
} // namespace

TEST(SteamTable, LookupByTemperaturePressureAndEnthalpy) {
    struct Case {
        int k, w;
        float x;
        float expected;
    };
    const Case cases[] = {
        {1, 2, 273.16f, 610.0f},       // first row
        {1, 2, 373.15f, 101300.0f},    // an inner row exactly
        {1, 2, 300.0f, 3565.9014f},    // between rows 6 and 7
        {1, 7, 389.65f, 1.01121008f},  // the quotient taken before the product
        {1, 6, 350.0f, 973.71606f},    // liquid density by temperature
        {2, 1, 101325.0f, 373.1564f},  // saturation temperature by pressure
        {2, 5, 100000.0f, 2258000.0f}, // latent heat at a pressure row
        {3, 1, 419000.0f, 373.15f},    // temperature by liquid enthalpy
        {1, 2, 473.15f, 1555000.0f},   // the last key value lies inside the table
        {1, 3, 473.15f, 852440.0f},
        {1, 2, 500.0f, 1555000.0f}, // above the table: last row held for p, vapour
        {1, 7, 500.0f, 7.8651f},    // density and liquid heat capacity
        {1, 8, 480.0f, 4493.0f},
        {1, 3, 500.0f, unchanged}, // every other lookup above the table: unchanged
        {1, 9, 500.0f, unchanged},
        {2, 5, 2.0e6f, unchanged},
        {1, 2, 273.0f, unchanged}, // below the table: unchanged
        {2, 1, 500.0f, unchanged},
        {3, 1, 50.0f, unchanged},
        {1, 2, nan, unchanged}, // a key that is not a number is off the table
    };
    for (const Case &c : cases) {
        float y = unchanged;
        PROPWS(c.k, c.w, c.x, y);
        // Exact: the interpolation is plain single-precision arithmetic in a fixed order.
        EXPECT_EQ(y, c.expected) << "k=" << c.k << " w=" << c.w << " x=" << c.x;
    }
}

TEST(SteamTable, RowsAreConsistent) {
    EXPECT_EQ(PROPMX(1, 1), 273.16f);
    EXPECT_EQ(PROPMX(60, 1), 473.15f);
    for (int i = 1; i < 60; ++i) {
        // Temperature, pressure, liquid enthalpy and vapour density rise strictly.
        for (int col : {1, 2, 3, 7})
            EXPECT_LT(PROPMX(i, col), PROPMX(i + 1, col)) << "row " << i << " col " << col;
        EXPECT_LE(PROPMX(i, 4), PROPMX(i + 1, 4)) << "row " << i;
        EXPECT_LE(PROPMX(i, 9), PROPMX(i + 1, 9)) << "row " << i;
        EXPECT_GE(PROPMX(i, 5), PROPMX(i + 1, 5)) << "row " << i;
        EXPECT_GE(PROPMX(i, 6), PROPMX(i + 1, 6)) << "row " << i;
        if (i >= 6) { // the liquid heat capacity rises from 298.15 K on
            EXPECT_LE(PROPMX(i, 8), PROPMX(i + 1, 8)) << "row " << i;
        }
    }
    for (int i = 1; i <= 60; ++i) {
        // Latent heat = vapour enthalpy - liquid enthalpy, to the table's rounding.
        EXPECT_NEAR(PROPMX(i, 4) - PROPMX(i, 3), PROPMX(i, 5), 1000.0f) << "row " << i;
        EXPECT_GE(PROPMX(i, 8), 4181.0f) << "row " << i;
        EXPECT_LE(PROPMX(i, 8), 4493.0f) << "row " << i;
    }
}

TEST(SteamTable, VapourDensitySlopeOnEachFit) {
    struct Case {
        float t, expected;
    };
    const Case cases[] = {
        {300.0f, 1.51008e-3f},
        {373.15f, 0.0182309f},
        {std::nextafter(400.0f, 0.0f), 0.0388796f}, // first fit just below the jump
        {400.0f, 0.0389216f},                       // second fit from 400 K
        {450.0f, 0.104783f},
        {std::nextafter(473.15f, 0.0f), 0.159310f},
        {473.15f, 0.17f}, // constant at and above the end of the table
        {600.0f, 0.17f},
        {nan, 0.17f},
    };
    for (const Case &c : cases)
        EXPECT_NEAR(DRODT(c.t), c.expected, 5e-6f * c.expected) << "t=" << c.t;
}

TEST(SteamTable, LiquidDensityBelowAndAboveSaturation) {
    struct Case {
        float tw, p, expected;
    };
    const Case cases[] = {
        {350.0f, 101325.0f, 973.71606f}, // subcooled: density at the water temperature
        {400.0f, 101325.0f, 958.39514f}, // above saturation: density at the pressure
        {270.0f, 101325.0f, 1000.1f},    // below the table's first temperature
        {500.0f, 2.0e6f, 864.8f},        // both off the table: hottest liquid of the table
    };
    for (const Case &c : cases)
        EXPECT_FLOAT_EQ(ROWATR(c.tw, c.p), c.expected) << "tw=" << c.tw << " p=" << c.p;
}

} // namespace koral
