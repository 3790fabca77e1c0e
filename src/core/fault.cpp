#include "core/fault.h"

#include <cstring>

namespace koral {

std::string system_reason(int error_number) {
    if (error_number == 0)
        return "no reason given by the system";
    return std::strerror(error_number);
}

void index_fault(long index, long lower, long upper) {
    throw RunFault("array index " + std::to_string(index) + " outside its storage " +
                   std::to_string(lower) + ".." + std::to_string(upper));
}

void place_fault(long place, long capacity) {
    throw RunFault("table element at place " + std::to_string(place) + " outside its storage of " +
                   std::to_string(capacity) + " places");
}

} // namespace koral
