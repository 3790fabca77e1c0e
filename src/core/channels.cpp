#include "core/channels.h"

#include <algorithm>
#include <cerrno>
#include <string>

#include "core/fault.h"

namespace koral {

namespace {
constexpr int LOG_CHANNEL = 1000;
constexpr const char *LOG_FILE = "fort.1000";
} // namespace

Channels::Channels() {
    connected_.reserve(16);
}

Channels::~Channels() {
    if (log_ != nullptr)
        std::fclose(log_);
}

bool Channels::is_connected(int channel) const {
    return std::find(connected_.begin(), connected_.end(), channel) != connected_.end() ||
           (channel == LOG_CHANNEL && log_ != nullptr);
}

void Channels::connect(int channel) {
    if (!is_connected(channel))
        connected_.push_back(channel);
}

void Channels::disconnect(int channel) {
    connected_.erase(std::remove(connected_.begin(), connected_.end(), channel), connected_.end());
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
    errno = 0;
    if (std::fflush(log_) != 0 || std::ferror(log_) != 0) {
        log_failed_ = true;
        throw RunFault(std::string("cannot write to the log file ") + LOG_FILE + ": " +
                       system_reason(errno));
    }
}

} // namespace koral
