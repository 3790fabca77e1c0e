#include "core/channels.h"

#include "core/fault.h"

namespace koral {

namespace {
constexpr int LOG_CHANNEL = 1000;
}

Channels::~Channels() {
    if (log_ != nullptr)
        std::fclose(log_);
}

bool Channels::is_connected(int channel) const {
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
        log_ = std::fopen("fort.1000", "w");
        if (log_ == nullptr)
            throw RunFault("cannot open the log file fort.1000");
    }
    if (std::fwrite(record.data(), 1, record.size(), log_) != record.size() ||
        std::fputc('\n', log_) == EOF)
        throw RunFault("cannot write to the log file fort.1000");
}

bool Channels::flush_1000() {
    if (log_ == nullptr)
        return true;
    return std::fflush(log_) == 0 && std::ferror(log_) == 0;
}

} // namespace koral
