/*
 * Builds the text of fault messages and of numbers. index_fault and place_fault always throw a
 * RunFault, which carries exit status 2.
 */
#include "core/fault.h"

#include <charconv>
#include <cstdio>
#include <cstring>

namespace koral {

std::string system_reason(int error_number) {
    if (error_number == 0)
        return "no reason given by the system";
    return std::strerror(error_number);
}

std::string message_number(double v) {
    char buf[32];
    // Nine significant digits: for example, 1234567890.0 prints as "1.23456789e+09".
    std::snprintf(buf, sizeof buf, "%.9g", v);
    return buf;
}

namespace {
template <typename Real> std::string shortest_text(Real v) {
    char buf[32];
    // With no format given, to_chars writes the shortest text that reads back to the same value.
    const auto r = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, r.ptr);
}
} // namespace

std::string real_text(float v) {
    return shortest_text(v);
}

std::string real_text(double v) {
    return shortest_text(v);
}

void index_fault(long index, long lower, long upper) {
    throw RunFault("array index " + std::to_string(index) + " outside its storage " +
                   std::to_string(lower) + ".." + std::to_string(upper));
}

void place_fault(long place, long capacity) {
    // The place is counted from 1, so a place of 0 or of capacity plus 1 is already outside the
    // storage.
    throw RunFault("table element at place " + std::to_string(place) + " outside its storage of " +
                   std::to_string(capacity) + " places");
}

} // namespace koral
