#include "model/restart_dump.h"

#include <array>
#include <bit>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <string>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "util/free_channel.h"

namespace koral {

namespace {

constexpr const char *DUMP_FILE = "common.sav";
constexpr const char *ERROR_FILE = "error.txt";

std::string describe(int code) {
    return std::strerror(code);
}

// Little-endian byte image of a stretch, filled member by member in the block's order.
template <std::size_t N> struct ImageWriter {
    std::array<std::uint8_t, N> &bytes;
    std::size_t at = 0;

    void put(std::uint64_t bits, int width) {
        for (int i = 0; i < width; ++i)
            bytes.at(at++) = static_cast<std::uint8_t>(bits >> (8 * i));
    }
    void operator()(I4 v) { put(static_cast<std::uint32_t>(v), 4); }
    void operator()(float v) { put(std::bit_cast<std::uint32_t>(v), 4); }
    void operator()(double v) { put(std::bit_cast<std::uint64_t>(v), 8); }
    template <typename A> void all_places(const A &a) {
        for (int k = 1; k <= A::capacity; ++k)
            (*this)(a.place(k));
    }
    template <typename T, int Lo, int Hi> void operator()(const Vec<T, Lo, Hi> &a) {
        all_places(a);
    }
    template <typename T, int L1, int H1, int L2, int H2>
    void operator()(const Mat<T, L1, H1, L2, H2> &a) {
        all_places(a);
    }
};

// The inverse of ImageWriter: takes the members back from a byte image.
template <std::size_t N> struct ImageReader {
    const std::array<std::uint8_t, N> &bytes;
    std::size_t at = 0;

    std::uint64_t take(int width) {
        std::uint64_t bits = 0;
        for (int i = 0; i < width; ++i)
            bits |= static_cast<std::uint64_t>(bytes.at(at++)) << (8 * i);
        return bits;
    }
    void operator()(I4 &v) { v = static_cast<I4>(static_cast<std::uint32_t>(take(4))); }
    void operator()(float &v) { v = std::bit_cast<float>(static_cast<std::uint32_t>(take(4))); }
    void operator()(double &v) { v = std::bit_cast<double>(take(8)); }
    template <typename A> void all_places(A &a) {
        for (int k = 1; k <= A::capacity; ++k)
            (*this)(a.place(k));
    }
    template <typename T, int Lo, int Hi> void operator()(Vec<T, Lo, Hi> &a) { all_places(a); }
    template <typename T, int L1, int H1, int L2, int H2>
    void operator()(Mat<T, L1, H1, L2, H2> &a) {
        all_places(a);
    }
};

// The wall-geometry stretch: WALGEO from NWALL up to its end marker, every stored place.
template <typename G, typename Io> void walgeo_members(G &g, Io &io) {
    io(g.NWALL);
    io(g.NWLAYR);
    io(g.NWSTEP);
    io(g.LAYSTP);
    io(g.MXWALL);
    io(g.STEPM);
    io(g.WLAMB);
    io(g.AWALL);
    io(g.DELWAL);
}

// Four bytes for every integer and single-precision place, eight for every wall node
// temperature.
static_assert(4 * (1 + decltype(WALGEO::NWLAYR)::capacity + decltype(WALGEO::NWSTEP)::capacity +
                   decltype(WALGEO::LAYSTP)::capacity + decltype(WALGEO::MXWALL)::capacity +
                   decltype(WALGEO::STEPM)::capacity + decltype(WALGEO::WLAMB)::capacity +
                   decltype(WALGEO::AWALL)::capacity + decltype(WALGEO::DELWAL)::capacity) ==
              DUMP_WALGEO_BYTES);
static_assert(8 * decltype(WALTMP::TWALL)::capacity == DUMP_TWALL_BYTES);

using WalgeoImage = std::array<std::uint8_t, DUMP_WALGEO_BYTES>;
using TwallImage = std::array<std::uint8_t, DUMP_TWALL_BYTES>;

WalgeoImage walgeo_image(const WALGEO &g) {
    WalgeoImage bytes{};
    ImageWriter<DUMP_WALGEO_BYTES> w{bytes};
    walgeo_members(g, w);
    return bytes;
}

TwallImage twall_image(const WALTMP &t) {
    TwallImage bytes{};
    ImageWriter<DUMP_TWALL_BYTES> w{bytes};
    w(t.TWALL);
    return bytes;
}

void restore_walgeo(WALGEO &g, const WalgeoImage &bytes) {
    ImageReader<DUMP_WALGEO_BYTES> r{bytes};
    walgeo_members(g, r);
}

void restore_twall(WALTMP &t, const TwallImage &bytes) {
    ImageReader<DUMP_TWALL_BYTES> r{bytes};
    r(t.TWALL);
}

// Writes IAUX as the data part of record IREC, the rest of the record as zeros.
// Returns 0 or the error code of the file system.
int write_record(const State &s, const DumpChannel &lun, I4 IREC) {
    if (IREC < 1)
        return EINVAL;
    std::array<std::uint8_t, DUMP_RECORD_BYTES> record{};
    std::memcpy(record.data(), s.IAUX.data(), DUMPREC);
    const off_t offset = static_cast<off_t>(IREC - 1) * DUMP_RECORD_BYTES;
    const ssize_t n = ::pwrite(lun.fd, record.data(), record.size(), offset);
    if (n < 0)
        return errno;
    return n == static_cast<ssize_t>(record.size()) ? 0 : EIO;
}

// Reads the data part of record IREC into IAUX. A record the file does not hold is a
// failure. Returns 0 or the error code of the file system.
int read_record(State &s, const DumpChannel &lun, I4 IREC) {
    if (IREC < 1)
        return EINVAL;
    const off_t offset = static_cast<off_t>(IREC - 1) * DUMP_RECORD_BYTES;
    const ssize_t n = ::pread(lun.fd, s.IAUX.data(), DUMPREC, offset);
    if (n < 0)
        return errno;
    return n == DUMPREC ? 0 : ENODATA;
}

// Number of bytes the packing operations move for one stretch; a negative count moves none.
std::size_t stretch_bytes(I4 size, I4 count, std::size_t available) {
    const long long n = static_cast<long long>(size) * count;
    if (n <= 0)
        return 0;
    if (static_cast<unsigned long long>(n) > available)
        place_fault(static_cast<long>(n), static_cast<long>(available));
    return static_cast<std::size_t>(n);
}

// "common.sav" opened on a channel from the registry: an existing file is used without
// clearing it, a missing one is created. The channel is released whatever happens.
class OpenDumpFile {
  public:
    explicit OpenDumpFile(State &s) : s_(s) {
        channel_.unit = LUNFRI(s);
        channel_.fd = ::open(DUMP_FILE, O_RDWR | O_CREAT, 0666);
        if (channel_.fd < 0)
            throw DumpFault(std::string("cannot open ") + DUMP_FILE + ": " + describe(errno));
        s_.channels.connect(channel_.unit);
    }
    OpenDumpFile(const OpenDumpFile &) = delete;
    OpenDumpFile &operator=(const OpenDumpFile &) = delete;
    ~OpenDumpFile() {
        if (channel_.fd >= 0)
            ::close(channel_.fd);
        s_.channels.disconnect(channel_.unit);
    }

    const DumpChannel &channel() const { return channel_; }

    // Closes the file, keeping it; a failed close may have lost written records.
    void close() {
        const int fd = channel_.fd;
        channel_.fd = -1;
        if (::close(fd) != 0)
            throw DumpFault(std::string("cannot close ") + DUMP_FILE + ": " + describe(errno));
    }

  private:
    State &s_;
    DumpChannel channel_;
};

// First record of dump n: every dump has its own run of whole records.
I4 first_record(const State &s, I4 n) {
    const I4 bytes = (s.LSAVE1 > 0 ? s.LSAVE1 : 0) + s.LSAVE2 + s.LSAVE3;
    const I4 records = (bytes + DUMPREC - 1) / DUMPREC;
    return (n - 1) * records + 1;
}

// Deletes a file on a channel of the registry; a file that does not exist is no error.
void delete_file(State &s, const char *name) {
    const I4 lun = LUNFRI(s);
    s.channels.connect(lun);
    const int rc = ::unlink(name);
    const int code = errno;
    s.channels.disconnect(lun);
    if (rc != 0 && code != ENOENT)
        throw DumpFault(std::string("cannot delete ") + name + ": " + describe(code));
}

bool file_exists(const char *name) {
    struct stat st;
    return ::stat(name, &st) == 0;
}

} // namespace

void ICHECKL(State &s) {
    s.LSAVE1 = DUMP_BOXSTA_BYTES;
    s.LSAVE2 = DUMP_WALGEO_BYTES;
    s.LSAVE3 = DUMP_TWALL_BYTES;
}

I4 PWRSVA(State &s, const DumpChannel &lun, I4 size, I4 &IREC, I4 &IPOS,
          std::span<const std::uint8_t> IARRAY, I4 count) {
    const std::size_t n = stretch_bytes(size, count, IARRAY.size());
    for (std::size_t k = 0; k < n; ++k) {
        s.IAUX(IPOS) = IARRAY[k];
        if (IPOS == DUMPREC) {
            IPOS = 1;
            if (const int code = write_record(s, lun, IREC); code != 0) {
                IREC = code;
                return 1;
            }
            IREC = IREC + 1;
        } else {
            IPOS = IPOS + 1;
        }
    }
    return 0;
}

I4 PSVTER(State &s, const DumpChannel &lun, I4 &IREC, I4 &IPOS) {
    if (IPOS > 1) {
        if (const int code = write_record(s, lun, IREC); code != 0) {
            IREC = code;
            return 1;
        }
    }
    return 0;
}

I4 PRDSVA(State &s, const DumpChannel &lun, I4 size, I4 &IREC, I4 &IPOS,
          std::span<std::uint8_t> IARRAY, I4 count) {
    const std::size_t n = stretch_bytes(size, count, IARRAY.size());
    for (std::size_t k = 0; k < n; ++k) {
        if (s.memo.dump_read_pending) {
            s.memo.dump_read_pending = false;
            if (const int code = read_record(s, lun, IREC); code != 0) {
                IREC = code;
                return 1;
            }
        }
        IARRAY[k] = s.IAUX(IPOS);
        if (IPOS == DUMPREC) {
            IPOS = 1;
            IREC = IREC + 1;
            s.memo.dump_read_pending = true;
        } else {
            IPOS = IPOS + 1;
        }
    }
    return 0;
}

I4 PSVWR1(State &s, const DumpChannel &lun, I4 &IREC) {
    if (const int code = read_record(s, lun, IREC); code != 0) {
        IREC = code;
        return 1;
    }
    return 0;
}

void WRITE_DUMP(State &s) {
    ICHECKL(s);
    const I4 dump = s.memo.NDUMPW;
    I4 IREC = first_record(s, dump);
    I4 IPOS = 1;
    const WalgeoImage walgeo = walgeo_image(s);
    const TwallImage twall = twall_image(s);

    OpenDumpFile file(s);
    const DumpChannel &lun = file.channel();
    I4 status = PWRSVA(s, lun, 1, IREC, IPOS, {}, s.LSAVE1);
    if (status == 0)
        status = PWRSVA(s, lun, 1, IREC, IPOS, walgeo, s.LSAVE2);
    if (status == 0)
        status = PWRSVA(s, lun, 1, IREC, IPOS, twall, s.LSAVE3);
    if (status == 0)
        status = PSVTER(s, lun, IREC, IPOS);
    if (status != 0)
        throw DumpFault("cannot write dump " + std::to_string(dump) + " to " + DUMP_FILE + ": " +
                        describe(IREC));
    file.close();
    s.memo.NDUMPW = dump + 1;
}

void READ_DUMP(State &s) {
    ICHECKL(s);
    const I4 dump = s.memo.NDUMPR;
    I4 IREC = first_record(s, dump);
    I4 IPOS = 1;
    WalgeoImage walgeo{};
    TwallImage twall{};

    // The stretches are taken into images first and copied into the state only once
    // the whole dump has been read, so a failed read-back changes nothing.
    OpenDumpFile file(s);
    const DumpChannel &lun = file.channel();
    s.memo.dump_read_pending = true;
    I4 status = PRDSVA(s, lun, 1, IREC, IPOS, {}, s.LSAVE1);
    if (status == 0)
        status = PRDSVA(s, lun, 1, IREC, IPOS, walgeo, s.LSAVE2);
    if (status == 0)
        status = PRDSVA(s, lun, 1, IREC, IPOS, twall, s.LSAVE3);
    if (status != 0)
        throw DumpFault("cannot read dump " + std::to_string(dump) + " from " + DUMP_FILE + ": " +
                        describe(IREC));
    file.close();
    restore_walgeo(s, walgeo);
    restore_twall(s, twall);
    s.memo.NDUMPR = dump + 1;
}

void DETSAV(State &s) {
    delete_file(s, ERROR_FILE); // no "error.txt" is left from an earlier run
    const bool have_dump = file_exists(DUMP_FILE);
    if (!s.RESTRT && !s.LDUMP && have_dump)
        delete_file(s, DUMP_FILE);
    if (s.RESTRT && s.LDUMP && !have_dump) {
        const I4 lun = LUNFRI(s);
        s.channels.connect(lun);
        if (std::FILE *f = std::fopen(ERROR_FILE, "w")) {
            std::fputs("  File common.sav not exist, impossible to continue...\n", f);
            std::fclose(f);
        }
        s.channels.disconnect(lun);
        // Tell the user at the console and wait for Enter (or the end of the standard
        // input); what is typed before it is discarded.
        std::cout << "STOP: File common.sav not exist" << std::endl;
        std::string answer;
        std::getline(std::cin, answer);
        std::cout << "PAUSE" << std::endl;
        // A continuation cannot go on without its dump: end the run with a failure.
        throw DumpFault("File common.sav not exist, impossible to continue...");
    }
}

} // namespace koral
