#pragma once
// The file-channel registry: which numbered channels are connected to a file, and
// channel 1000, the log that is connected to "fort.1000" by its first record and
// stays open to the end of the run.
#include <cstdio>
#include <set>
#include <string_view>

namespace koral {

class Channels {
  public:
    Channels() = default;
    Channels(const Channels &) = delete;
    Channels &operator=(const Channels &) = delete;
    ~Channels();

    bool is_connected(int channel) const;
    void connect(int channel);
    void disconnect(int channel);

    // Appends one record (a line) to channel 1000, opening "fort.1000" in the working
    // directory at the first record. A failed open or write is a run fault naming the
    // file and the system's reason.
    void write_1000(std::string_view record);
    // Writes out what channel 1000 holds. A failure is a run fault, unless a fault of
    // this log has already been raised: the log's failure is reported once.
    void flush_1000();

  private:
    std::set<int> connected_;
    std::FILE *log_ = nullptr;
    bool log_failed_ = false; // a fault of the log has been raised
};

} // namespace koral
