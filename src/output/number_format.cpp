/*
 * Formats and reads E-style numeric fields. format_e writes a value as a sign, "0.", d digits and
 * an exponent, right-justified in w characters. read_e parses such fields back into a float, and
 * accepts blanks, missing points and several exponent forms. IPOSIF chains the two so that a
 * computed time rounds exactly as a stored record time does.
 */
#include "output/number_format.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace koral {

namespace {

// Exponents up to 99 keep the letter, as in "E-05". From 100 on, the letter gives way to a sign
// and three digits, as in "+100", so the text stays four characters long.
std::string exponent_text(int e) {
    const char sign = e < 0 ? '-' : '+';
    const int a = std::abs(e);
    char buf[16];
    if (a <= 99)
        std::snprintf(buf, sizeof buf, "E%c%02d", sign, a);
    else
        std::snprintf(buf, sizeof buf, "%c%03d", sign, a);
    return buf;
}

// Compares without regard to case; word must be given in upper case.
bool equals_word(std::string_view text, std::string_view word) {
    if (text.size() != word.size())
        return false;
    for (std::size_t k = 0; k < text.size(); ++k) {
        char c = text[k];
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
        if (c != word[k])
            return false;
    }
    return true;
}

} // namespace

std::string format_e(double value, int w, int d) {
    std::string body;
    if (std::isnan(value)) {
        body = "NaN";
    } else if (std::isinf(value)) {
        const bool negative = value < 0;
        // The full word "Infinity" is used only when it fits in w; otherwise "Inf" is written.
        const int long_width = negative ? 9 : 8;
        body = std::string(negative ? "-" : "") + (w >= long_width ? "Infinity" : "Inf");
    } else {
        std::string digits;
        int exponent = 0; // value = 0.digits x 10^exponent
        if (value == 0) {
            // Zero gives d zeros and exponent 0. For d = 4 and w = 11 that is " 0.0000E+00".
            digits.assign(static_cast<std::size_t>(d), '0');
        } else {
            // %e rounds the exact binary value to d significant digits, ties to even.
            char buf[64];
            std::snprintf(buf, sizeof buf, "%.*e", d - 1, std::fabs(value));
            const char *p = buf;
            for (; *p != 'e'; ++p)
                if (*p >= '0' && *p <= '9')
                    digits += *p;
            // %e puts one digit before the point, so the "0.digits" form needs the exponent raised
            // by one. For example, 12.345678 with d = 5 gives "1.2346e+01", which becomes
            // "0.12346E+02".
            exponent = std::atoi(p + 1) + 1;
        }
        const std::string tail = "." + digits + exponent_text(exponent);
        const std::string sign = std::signbit(value) ? "-" : "";
        body = sign + "0" + tail;
        if (static_cast<int>(body.size()) > w)
            body = sign + tail; // the leading zero is optional
    }
    // A body that still exceeds w fills the whole field with asterisks.
    if (static_cast<int>(body.size()) > w)
        return std::string(static_cast<std::size_t>(w), '*');
    return std::string(static_cast<std::size_t>(w) - body.size(), ' ') + body;
}

bool read_e(std::string_view field, int d, float &value) {
    std::string text;
    // Every blank is dropped, including inner ones, so "1 2" reads as 12. An all-blank field reads
    // as zero.
    for (char c : field)
        if (c != ' ')
            text += c;
    if (text.empty()) {
        value = 0.0f;
        return true;
    }
    std::size_t k = 0;
    bool negative = false;
    if (text[k] == '+' || text[k] == '-')
        negative = text[k++] == '-';
    const std::string_view rest = std::string_view(text).substr(k);
    if (equals_word(rest, "NAN")) {
        value = std::nanf("");
        return true;
    }
    if (equals_word(rest, "INF") || equals_word(rest, "INFINITY")) {
        value = negative ? -INFINITY : INFINITY;
        return true;
    }

    // Mantissa digits, with or without a point.
    std::string mantissa;
    bool point = false;
    int decimals = 0;
    for (; k < text.size(); ++k) {
        const char c = text[k];
        if (c >= '0' && c <= '9') {
            mantissa += c;
            if (point)
                ++decimals;
        } else if (c == '.' && !point) {
            point = true;
        } else {
            break;
        }
    }
    if (mantissa.empty())
        return false;
    // Without a point, the last d digits are taken as decimals. For example, "12345" with d = 5
    // reads as 0.12345.
    if (!point)
        decimals = d;

    // Exponent: E or D with an optional sign, or a sign alone.
    long exponent = 0;
    if (k < text.size()) {
        char c = text[k];
        // The exponent letter is optional: "1.5-3" and "1.5E-3" both read as 0.0015.
        if (c == 'E' || c == 'e' || c == 'D' || c == 'd') {
            ++k;
            if (k == text.size())
                return false;
            c = text[k];
        }
        bool exp_negative = false;
        if (c == '+' || c == '-') {
            exp_negative = c == '-';
            ++k;
        }
        if (k == text.size())
            return false;
        for (; k < text.size(); ++k) {
            // Digits stop being accepted once the exponent exceeds 100000, which keeps the long
            // from overflowing.
            if (text[k] < '0' || text[k] > '9' || exponent > 100000)
                return false;
            exponent = exponent * 10 + (text[k] - '0');
        }
        if (exp_negative)
            exponent = -exponent;
    }

    // Folding the decimals into the exponent gives one plain decimal string, so from_chars rounds
    // it once. For example, "0.12346E+02" becomes "12346e-3".
    const std::string normal =
        (negative ? "-" : "") + mantissa + "e" + std::to_string(exponent - decimals);
    const auto result = std::from_chars(normal.data(), normal.data() + normal.size(), value);
    if (result.ec == std::errc::result_out_of_range) {
        // Beyond the single-precision range: overflow to an infinity, underflow to zero.
        double wide = 0;
        const auto r = std::from_chars(normal.data(), normal.data() + normal.size(), wide);
        // A value that is out of range even for a double fails the read.
        if (r.ec != std::errc())
            return false;
        value = static_cast<float>(wide);
        return true;
    }
    // Success requires the whole normalized string to be consumed.
    return result.ec == std::errc() && result.ptr == normal.data() + normal.size();
}

} // namespace koral
