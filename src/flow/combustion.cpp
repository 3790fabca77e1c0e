#include "flow/combustion.h"

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>

#include "core/fault.h"
#include "output/free_format.h"
#include "util/free_channel.h"
#include "util/text.h"

namespace koral {

namespace {

constexpr const char *LOG_NAME = "diagnos.out";

// A failed operation on the combustion log, with the system's reason.
[[noreturn]] void log_fault(const char *what, int error_number) {
    throw RunFault(std::string(what) + " the combustion log " + LOG_NAME + ": " +
                   system_reason(error_number));
}

// "diagnos.out" connected to a numbered channel while the messages of one call are
// written. Any failure to open, write or close is a run fault.
class CombustionLog {
  public:
    CombustionLog(Channels &channels, I4 channel) : channels_(channels), channel_(channel) {}
    CombustionLog(const CombustionLog &) = delete;
    CombustionLog &operator=(const CombustionLog &) = delete;
    ~CombustionLog() {
        if (file_ != nullptr) {
            std::fclose(file_);
            channels_.disconnect(channel_);
        }
    }

    // Opens for appending; an absent file is created.
    void open_append() {
        file_ = std::fopen(LOG_NAME, "a");
        if (file_ == nullptr)
            log_fault("cannot open", errno);
        channels_.connect(channel_);
    }

    void write(std::string_view line) {
        if (std::fwrite(line.data(), 1, line.size(), file_) != line.size() ||
            std::fputc('\n', file_) == EOF)
            log_fault("cannot write to", errno);
    }

    void close() {
        errno = 0;
        const int status = std::fclose(file_);
        const int error_number = errno;
        file_ = nullptr;
        channels_.disconnect(channel_);
        if (status != 0)
            log_fault("cannot write to", error_number);
    }

    // Creates the file when absent, closes it and deletes it: every run starts with
    // a fresh log.
    void clear() {
        open_append();
        close();
        std::error_code ec;
        std::filesystem::remove(LOG_NAME, ec);
        if (ec)
            throw RunFault(std::string("cannot delete the combustion log ") + LOG_NAME + ": " +
                           ec.message());
    }

  private:
    Channels &channels_;
    I4 channel_;
    std::FILE *file_ = nullptr;
};

// Mole fractions of hydrogen, vapour and oxygen in a box.
struct Fractions {
    float xH2, xV, xO2;
};

Fractions mole_fractions(State &s, I4 i) {
    const float moles_per_kg = s.AMJU(i) / s.ROGAS(i);
    return {s.ROH2(i) / 0.002f * moles_per_kg, s.ROV(i) / 0.018f * moles_per_kg,
            s.ROO2(i) / 0.032f * moles_per_kg};
}

// Combustion mode of the fractions: 0 no burning, 1 burning, 2 detonation possible;
// above 0.7 hydrogen, or with a fraction that is not a number, the box keeps its mode.
I4 combustion_mode(const Fractions &x, float XH2MIN, I4 previous) {
    I4 mode = previous;
    if (x.xH2 < XH2MIN || x.xO2 < 0.05f || x.xV > 0.63f)
        mode = 0;
    if (x.xH2 >= XH2MIN && x.xH2 < 0.14f && x.xO2 >= 0.05f && x.xV <= 0.63f)
        mode = 1;
    if (x.xH2 >= 0.14f && x.xH2 <= 0.7f && x.xO2 >= 0.05f && x.xV <= 0.63f)
        mode = 2;
    return mode;
}

// One message record: the text with the box number in a 50-character field, "time:"
// and the model time.
std::string message(std::string_view text, I4 box, float TIMEF) {
    std::string digits(10, ' ');
    I4 L = 0;
    PCVTIS(box, digits, L);
    std::string field(text);
    field += digits.substr(0, static_cast<std::size_t>(L));
    field.resize(50, ' ');
    return FreeRecord().text(field).text("time:").real(TIMEF).str();
}

} // namespace

void DIAGN_FLAME(State &s) {
    auto &memo = s.memo.DIAGN_FLAME;
    CombustionLog log(s.channels, LUNFRI(s));
    if (memo.FIRST && !s.RESTRT) {
        log.clear();
        memo.FIRST = false;
    }
    if (s.IDIAGN <= 0)
        return;

    log.open_append();
    for (I4 i = 1; i <= s.NBOX; ++i) {
        const Fractions x = mole_fractions(s, i);
        memo.IFLMODE(i) = combustion_mode(x, s.XH2MIN, memo.IFLMODE(i));
        const I4 mode = memo.IFLMODE(i);

        // A burning message goes to channel 1000 too, followed by the fractions.
        auto burning_message = [&](std::string_view text) {
            const std::string record = message(text, i, s.TIMEF);
            log.write(record);
            s.channels.write_1000(record);
            s.channels.write_1000(FreeRecord().real(x.xH2).real(x.xO2).real(x.xV).str());
        };

        if (memo.IFLAME(i) == 0 && mode == 1 && memo.IDET_FLM(i) == 0) {
            burning_message(" Burning is possible in the box ");
            memo.IFLAME(i) = 1;
            memo.IDET_FLM(i) = 1;
        }
        if (memo.IDETON(i) == 0 && mode == 2) {
            log.write(message(" Detonation is possible in the box ", i, s.TIMEF));
            memo.IDETON(i) = 1;
            memo.IDET_FLM(i) = 1;
        }
        if (memo.IDETON(i) != 0 && (mode == 0 || mode == 1)) {
            log.write(message(" Detonation conditions are expired in the box ", i, s.TIMEF));
            memo.IDETON(i) = 0;
            memo.IDET_FLM(i) = 1;
        }
        if (memo.IFLAME(i) != 0 && mode == 0 && memo.IDET_FLM(i) != 0) {
            burning_message(" Burning conditions are expired in the box ");
            memo.IFLAME(i) = 0;
            memo.IDET_FLM(i) = 0;
        }
    }
    log.close();
}

} // namespace koral
