#pragma once
// Free-format records: the console status line, the separator of the source log and
// the messages of the combustion log. A record begins with one blank; its items
// follow in order, texts as they stand and each number after one blank.
#include <string>
#include <string_view>

namespace koral {

class FreeRecord {
  public:
    FreeRecord() : line_(" ") {}

    FreeRecord &text(std::string_view t);
    // A single-precision value with 9 significant digits: fixed point from 0.1 up to
    // 1e9, otherwise with an exponent (1.00000005E-03).
    FreeRecord &real(float x);
    FreeRecord &integer(long long n);

    const std::string &str() const { return line_; }

  private:
    std::string line_;
};

// The text of one real item of a free-format record.
std::string free_real(float x);

} // namespace koral
