/*
 * Keeps the set of connected channel numbers and owns the log file of channel 1000. The file is
 * opened by the first record and closed when the registry is destroyed. Once a write or flush of
 * the log has raised a fault, log_failed_ makes later flushes return quietly.
 */
#include "core/channels.h"

#include <cerrno>
#include <string>

#include "core/fault.h"

namespace koral {

namespace {
constexpr int LOG_CHANNEL = 1000;
constexpr const char *LOG_FILE = "fort.1000";
} // namespace

Channels::~Channels() {
    if (log_ != nullptr)
        std::fclose(log_);
}

bool Channels::is_connected(int channel) const {
    // Channel 1000 is never put in the set; it counts as connected only once its file is open.
    return connected_.count(channel) != 0 || (channel == LOG_CHANNEL && log_ != nullptr);
}

void Channels::connect(int channel) {
    connected_.insert(channel);
}

void Channels::disconnect(int channel) {
    connected_.erase(channel);
}

void Channels::write_1000(std::string_view record) {
    if (log_ == nullptr) {
        log_ = std::fopen(LOG_FILE, "w");
        if (log_ == nullptr) {
            log_failed_ = true;
            throw RunFault(std::string("cannot open the log file ") + LOG_FILE + ": " +
                           system_reason(errno));
        }
    }
    if (std::fwrite(record.data(), 1, record.size(), log_) != record.size() ||
        std::fputc('\n', log_) == EOF) {
        log_failed_ = true;
        throw RunFault(std::string("cannot write to the log file ") + LOG_FILE + ": " +
                       system_reason(errno));
    }
}

void Channels::flush_1000() {
    if (log_ == nullptr || log_failed_)
        return;
    // Clearing errno first means a failure that sets no error number reports "no reason given by
    // the system", not an older number.
    errno = 0;
    if (std::fflush(log_) != 0 || std::ferror(log_) != 0) {
        log_failed_ = true;
        throw RunFault(std::string("cannot write to the log file ") + LOG_FILE + ": " +
                       system_reason(errno));
    }
}

} // namespace koral
