#pragma once
// Test support: history files read back with the precision they were written in, and
// the check that a total column is the sum of the box columns.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace koral::testing_support {

// A value as a record prints it, and the largest error of the printing: half a unit in
// the last digit of its field (0 for a printed zero, which only zero gives).
struct Printed {
    double value = 0.0;
    double half_unit = 0.0;
};

// The gases of a box with their molar masses [kg/mol], and the histories of their partial
// density [kg/m3], mass [kg] and mole fraction.
struct Gas {
    float M;
    const char *density, *mass, *fraction;
};
inline constexpr Gas GASES[] = {
    {0.018f, "Ro_v.out", "Vapour_m.out", "C_v.out"},
    {0.032f, "Ro_O2.out", "O2_m.out", "C_O2.out"},
    {0.028f, "Ro_N2.out", "N2_m.out", "C_N2.out"},
    {0.002f, "Ro_H2.out", "H2_m.out", "C_H2.out"},
    {0.039948f, "Ro_Ar.out", "Ar_m.out", "C_Ar.out"},
    {0.083798f, "Ro_Kr.out", "Kr_m.out", "C_Kr.out"},
    {0.131293f, "Ro_Xe.out", "Xe_m.out", "C_Xe.out"},
};

// Reads an exponential field (0.1234E+05, -0.1234E-01, 0.1234-100, 0.12345E+01); false
// when it is no number.
inline bool read_printed(const std::string &field, Printed &p) {
    const auto point = field.find('.');
    if (point == std::string::npos)
        return false;
    std::size_t end = point + 1;
    while (end < field.size() && field[end] >= '0' && field[end] <= '9')
        ++end;
    const int digits = static_cast<int>(end - point - 1);
    const std::size_t exponent_at = end < field.size() && field[end] == 'E' ? end + 1 : end;
    if (digits == 0 || exponent_at >= field.size())
        return false;
    char *stop = nullptr;
    const long exponent = std::strtol(field.c_str() + exponent_at, &stop, 10);
    if (*stop != '\0' || stop == field.c_str() + exponent_at)
        return false;
    const std::string mantissa_text = field.substr(0, end);
    const double mantissa = std::strtod(mantissa_text.c_str(), &stop);
    if (*stop != '\0')
        return false;
    const double unit = std::pow(10.0, static_cast<double>(exponent - digits));
    p.value = mantissa * std::pow(10.0, static_cast<double>(exponent));
    p.half_unit = mantissa == 0.0 ? 0.0 : 0.5 * unit;
    return std::isfinite(p.value);
}

// A history file read back: the number of fields of its header (the time title and one
// per column) and its records, each the time followed by the values.
struct History {
    std::string name;
    std::size_t header_fields = 0;
    std::vector<std::vector<Printed>> records;

    // Records with one value more than the header has titles end in the untitled total.
    bool has_total() const {
        return !records.empty() && records.front().size() == header_fields + 1;
    }
    // Value `column` (1 for the first after the time) of record `k`.
    const Printed &at(std::size_t k, int column) const {
        return records.at(k).at(static_cast<std::size_t>(column));
    }
};

// Reads a history file; a field that is no number fails the test that reads it.
inline History read_history(const std::filesystem::path &file) {
    History h;
    h.name = file.filename().string();
    std::ifstream in(file);
    std::string line, field;
    if (!std::getline(in, line)) {
        ADD_FAILURE() << h.name << " has no header line";
        return h;
    }
    std::istringstream header(line);
    while (header >> field)
        ++h.header_fields;
    for (int row = 2; std::getline(in, line); ++row) {
        std::istringstream fields(line);
        std::vector<Printed> record;
        while (fields >> field) {
            Printed p;
            if (!read_printed(field, p))
                ADD_FAILURE() << h.name << ", line " << row << ": \"" << field
                              << "\" is no finite number";
            record.push_back(p);
        }
        h.records.push_back(record);
    }
    return h;
}

// The total of each record equals the sum of its box columns, within the printing of
// every value and the single-precision sums over the boxes.
inline void expect_total_is_sum(const History &h) {
    for (std::size_t k = 0; k < h.records.size(); ++k) {
        const auto &r = h.records[k];
        ASSERT_EQ(r.size(), h.header_fields + 1) << h.name << ", record " << k + 1;
        const Printed &total = r.back();
        double sum = 0.0, size = std::fabs(total.value), printing = total.half_unit;
        for (std::size_t c = 1; c + 1 < r.size(); ++c) {
            sum += r[c].value;
            size += std::fabs(r[c].value);
            printing += r[c].half_unit;
        }
        const double rounding = static_cast<double>(r.size()) * FLT_EPSILON * size;
        if (std::fabs(total.value - sum) > printing + rounding) {
            ADD_FAILURE() << h.name << ", record " << k + 1 << " (time " << r[0].value
                          << " s): total " << total.value << ", but the boxes add up to " << sum
                          << " (within " << printing + rounding << ")";
            return; // one fault fails every record after it
        }
    }
}

} // namespace koral::testing_support
