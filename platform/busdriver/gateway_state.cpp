/*
 * Saves and restores a simulated gateway's state in one file per line configuration, so that
 * separate program runs share one gateway. encodeGatewayState and decodeGatewayState turn the
 * gateway into a versioned, length-prefixed, CRC-32-checked byte layout and back. Decoding checks
 * that the file belongs to the same line before changing the gateway. StateStore brackets each
 * request: begin takes an exclusive lock on a ".lock" file beside the state, reloads the file when
 * it differs from what was last seen, and remembers the encoded state. end writes only a changed
 * state, through a temporary renamed over the file, then releases the lock. A file that could not
 * be taken is renamed aside on the first write rather than overwritten.
 */
#include "gateway_state.h"

#include "file_lock.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace busdriver {

namespace fs = std::filesystem;

namespace {

constexpr std::uint8_t kMagic[8] = {'C', 'O', 'R', 'V', 'G', 'A', 'T', 'E'};
constexpr std::size_t kModelDigits = 10;
// The version is the two bytes that follow the eight magic bytes.
constexpr std::size_t kLineOffset = 10;                          // after the magic and the version
constexpr std::size_t kLineSize = 2 + 1 + kModelDigits + 1 + 4;  // address, model, ballasts, seed
constexpr std::size_t kLengthOffset = kLineOffset + kLineSize;   // 28
constexpr std::size_t kHeaderSize = kLengthOffset + 4;           // 32
// With 64 slots and 16 scenes this is 256 + 32 + 4 device states + 3 command + 3 reply + 2 busy
// polls + 1 count = 301 bytes.
constexpr std::size_t kTablesSize = kTableSlots * 4 + kSceneCount * 2 + 4 + 3 + 3 + 2 + 1;  // up to the count
// Each ballast takes a 3-byte long address, a level, a blinking mark and 16 scene levels, 21 bytes
// in all.
constexpr std::size_t kBallastSize = 3 + 1 + 1 + kSceneCount;
constexpr std::size_t kChecksumSize = 4;
constexpr int kMostBusyReads = 10000;  // the most polls a line takes
constexpr int kShortWaitMilliseconds = 250;

// The usual reflected CRC-32 with polynomial 0xEDB88320 and inverted start and end. 0u - (crc & 1)
// is all ones when the low bit is set, so the polynomial is XORed in without a branch.
std::uint32_t crc32(const std::uint8_t* data, std::size_t size) {
    std::uint32_t crc = 0xFFFFFFFFu;
    for (std::size_t i = 0; i < size; ++i) {
        crc ^= data[i];
        for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

struct Writer {
    std::vector<std::uint8_t> bytes;
    void u8(std::uint32_t v) { bytes.push_back(static_cast<std::uint8_t>(v)); }
    // Writes little-endian, lowest byte first: 0x1234 at width 2 becomes 0x34 0x12.
    void le(std::uint32_t v, int width) {
        for (int k = 0; k < width; ++k) u8(v >> (8 * k));
    }
    template <typename Range>
    void raw(const Range& r) {
        bytes.insert(bytes.end(), std::begin(r), std::end(r));
    }
};

// Reads what the caller has checked is there.
struct Reader {
    const std::uint8_t* at;
    std::uint8_t u8() { return *at++; }
    std::uint32_t le(int width) {
        std::uint32_t v = 0;
        for (int k = 0; k < width; ++k) v |= static_cast<std::uint32_t>(u8()) << (8 * k);
        return v;
    }
    template <std::size_t N>
    std::array<std::uint8_t, N> raw() {
        std::array<std::uint8_t, N> a;
        std::copy(at, at + N, a.begin());
        at += N;
        return a;
    }
};

// Gives the line's identity as the header holds it, 18 bytes that decode compares byte for byte,
// so a file made for another address, model, ballast count or seed is refused. A model longer than
// ten characters is cut, a shorter one is padded with zeros, and its length is kept.
std::vector<std::uint8_t> lineBytes(const LineConfig& line) {
    Writer w;
    w.le(line.address, 2);
    const std::size_t digits = std::min(line.model.size(), kModelDigits);
    w.u8(static_cast<std::uint32_t>(digits));
    for (std::size_t i = 0; i < kModelDigits; ++i) w.u8(i < digits ? static_cast<std::uint8_t>(line.model[i]) : 0);
    // Only the low byte of the ballast count is stored.
    w.u8(static_cast<std::uint32_t>(line.ballasts));
    w.le(line.seed, 4);
    return w.bytes;
}

// Prints the top four bits, the next four and the low eight as dotted numbers, so 0x1203 gives
// "1.2.3".
std::string addressText(std::uint16_t address) {
    return std::to_string(address >> 12) + "." + std::to_string((address >> 8) & 0x0F) + "." +
           std::to_string(address & 0xFF);
}

// No space or quota maps to disk full, access, permission or read-only errors map to permission
// denied, and anything else maps to file access.
std::int32_t errorNumber(int err) {
    if (err == ENOSPC || err == EDQUOT) return automation::errDiskFull;
    return err == EACCES || err == EPERM || err == EROFS ? automation::errPermissionDenied
                                                         : automation::errPathFileAccess;
}

std::string systemText(int err) { return std::strerror(err); }

// Makes the folder and its missing parents, private to the user as state folders are; 0, or
// why it is no folder.
int makeFolder(const fs::path& folder) {
    fs::path partial;
    int err = ENOTDIR;
    for (const fs::path& part : folder) {
        partial /= part;
        // Parts that already exist are passed over. The final is_directory check decides, and it
        // reports the last other mkdir error, or ENOTDIR if none failed, as the reason.
        if (::mkdir(partial.c_str(), 0700) != 0 && errno != EEXIST) err = errno;
    }
    std::error_code ec;
    return fs::is_directory(folder, ec) ? 0 : err;
}

int writeAll(int fd, const std::vector<std::uint8_t>& bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = StateStore::writeCall(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        // A write of zero bytes counts as EIO, so the loop cannot spin forever.
        if (n <= 0) return n < 0 ? errno : EIO;
        done += static_cast<std::size_t>(n);
    }
    return 0;
}

// A new temporary beside the file, written, synced and renamed over it, then the folder synced;
// 0, or the error of the call that failed (the temporary is then removed).
int replaceFile(const fs::path& file, const std::vector<std::uint8_t>& bytes) {
    // The temporary is created in the file's own folder so that the rename stays on one file
    // system. The leading dot hides it from plain listings.
    std::string temporary = (file.parent_path() / ("." + file.filename().string() + ".XXXXXX")).string();
    const int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
    if (fd < 0) return errno;
    int err = writeAll(fd, bytes);
    // Syncing before the rename means the file's name is only given to data already written out.
    if (!err && ::fsync(fd) != 0) err = errno;
    if (::close(fd) != 0 && !err) err = errno;
    // rename replaces the file in one step, so a reader sees either the old state or the new one.
    if (!err && ::rename(temporary.c_str(), file.c_str()) != 0) err = errno;
    if (err) {
        ::unlink(temporary.c_str());
        return err;
    }
    const int folder = ::open(file.parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder >= 0) {
        ::fsync(folder);  // the rename is done; a folder that cannot be synced takes nothing from it
        ::close(folder);
    }
    return 0;
}

// Renames the file to `aside`, never over another file; 0, or why not. Where the file system has
// no RENAME_NOREPLACE, the name is checked first: under the lock no other program comes between.
int keepAside(const fs::path& file, const fs::path& aside) {
    // With RENAME_NOREPLACE the call fails with EEXIST instead of replacing an existing aside
    // file. EINVAL or ENOSYS means the flag is not supported here.
    if (::renameat2(AT_FDCWD, file.c_str(), AT_FDCWD, aside.c_str(), RENAME_NOREPLACE) != 0) {
        if (errno != EINVAL && errno != ENOSYS) return errno == ENOENT ? 0 : errno;  // gone: nothing to keep
        struct stat st {};
        if (::lstat(aside.c_str(), &st) == 0) return EEXIST;
        if (::rename(file.c_str(), aside.c_str()) != 0 && errno != ENOENT) return errno;
    }
    return 0;
}

// Whether the name is one that replaceFile gives a temporary of the file: "." + its name + "."
// and six of mkostemp's letters and digits.
bool isTemporaryOf(const std::string& name, const std::string& file) {
    // For "x.state" this accepts ".x.state.a1B2c3" and nothing longer or shorter.
    const std::string prefix = "." + file + ".";
    return name.size() == prefix.size() + 6 && name.compare(0, prefix.size(), prefix) == 0 &&
           std::all_of(name.begin() + static_cast<std::ptrdiff_t>(prefix.size()), name.end(), [](char c) {
               return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
           });
}

// Temporaries that a killed program left: only a writer holding the lock makes them, so the
// holder removes them, if they are regular files of this user.
void removeLeftovers(const fs::path& file) {
    std::error_code ec;
    // An error while listing the folder ends the sweep quietly.
    for (fs::directory_iterator it(file.parent_path(), ec), end; !ec && it != end; it.increment(ec)) {
        struct stat st {};
        // lstat keeps links from being followed, so only regular files owned by the effective user
        // are unlinked.
        if (isTemporaryOf(it->path().filename().string(), file.filename().string()) &&
            ::lstat(it->path().c_str(), &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::geteuid())
            ::unlink(it->path().c_str());
    }
}

}  // namespace

// The layout is magic, version, line bytes, body length, tables, device states, channel, ballast
// count and ballasts, then a CRC-32 of all that came before. With 3 ballasts the body is 301 + 3 ×
// 21 = 364 bytes, and the file is 32 + 364 + 4 = 400 bytes.
std::vector<std::uint8_t> encodeGatewayState(const LineConfig& line, const DaliGateway& gateway) {
    // Since the count is one byte, at most 255 ballasts are written.
    const std::size_t count = std::min<std::size_t>(gateway.line.size(), 255);
    Writer w;
    w.raw(kMagic);
    w.le(kStateVersion, 2);
    w.raw(lineBytes(line));
    w.le(static_cast<std::uint32_t>(kTablesSize + count * kBallastSize), 4);
    for (const BallastEntry& e : gateway.ballastTable) w.raw(std::array{e.group, e.low, e.middle, e.high});
    for (const SceneEntry& e : gateway.sceneTable) w.raw(std::array{e.byte1, e.byte2});
    const DeviceStates& s = gateway.states;
    w.raw(std::array{s.applicationLoad, s.applicationRun, s.load, s.run});
    const CommandChannel channel = gateway.channel();
    w.raw(channel.command);
    w.raw(channel.reply);
    // The busy polls are stored in two bytes, clamped to 0..65535.
    w.le(static_cast<std::uint32_t>(std::clamp(channel.busyReads, 0, 0xFFFF)), 2);
    w.u8(static_cast<std::uint32_t>(count));
    for (std::size_t i = 0; i < count; ++i) {
        const Ballast& b = gateway.line[i];
        w.le(b.longAddress, 3);
        w.u8(b.level);
        w.u8(b.blinking ? 1 : 0);
        w.raw(b.sceneLevels);
    }
    w.le(crc32(w.bytes.data(), w.bytes.size()), 4);
    return w.bytes;
}

// Returns the reason text on the first failed check and nullopt on success. The gateway's line
// must already hold the line's ballasts, since the file's ballasts are matched against them by
// position and address.
std::optional<std::string> decodeGatewayState(const std::uint8_t* data, std::size_t size, const LineConfig& line,
                                              DaliGateway& gateway) {
    if (size < sizeof kMagic || !std::equal(std::begin(kMagic), std::end(kMagic), data))
        return "is no state of this program";
    // The version can only be read once all ten bytes are present.
    if (size < kLineOffset) return "is cut short";
    const std::uint32_t version = Reader{data + sizeof kMagic}.le(2);
    if (version != kStateVersion)
        return "is of another version (" + std::to_string(version) + "; this program reads " +
               std::to_string(kStateVersion) + ")";
    if (size < kHeaderSize + kChecksumSize) return "is cut short";
    // The sum is 64-bit, so a stored length near 2^32 cannot wrap and pass the size checks.
    const std::uint64_t end = kHeaderSize + std::uint64_t{Reader{data + kLengthOffset}.le(4)} + kChecksumSize;
    if (size < end) return "is cut short";
    if (size > end) return "runs on past its end";
    if (crc32(data, size - kChecksumSize) != Reader{data + size - kChecksumSize}.le(4)) return "fails its checksum";
    const std::vector<std::uint8_t> expected = lineBytes(line);
    if (!std::equal(expected.begin(), expected.end(), data + kLineOffset)) return "belongs to another line";
    const std::size_t count = gateway.line.size();
    // The length and the stored count byte, which is the last byte of the tables, must both agree
    // with the number of ballasts the gateway's line holds now.
    if (end != kHeaderSize + kTablesSize + count * kBallastSize + kChecksumSize ||
        data[kHeaderSize + kTablesSize - 1] != count)
        return "holds another number of ballasts than the line's " + std::to_string(count);

    Reader r{data + kHeaderSize};
    std::array<BallastEntry, kTableSlots> ballastTable;
    for (BallastEntry& e : ballastTable) e = {r.u8(), r.u8(), r.u8(), r.u8()};
    std::array<SceneEntry, kSceneCount> sceneTable;
    for (SceneEntry& e : sceneTable) e = {r.u8(), r.u8()};
    const DeviceStates states{r.u8(), r.u8(), r.u8(), r.u8()};
    CommandChannel channel;
    channel.command = r.raw<3>();
    channel.reply = r.raw<3>();
    channel.busyReads = static_cast<int>(r.le(2));
    if (channel.busyReads > kMostBusyReads) return "holds more busy polls than a line takes";
    r.u8();  // the count, checked above
    // Decoding into a copy means a failure partway through leaves gateway.line untouched.
    std::vector<Ballast> ballasts = gateway.line;
    for (Ballast& b : ballasts) {
        // Ballasts must appear in the file in the same order as on the line.
        if (r.le(3) != b.longAddress) return "holds other ballasts than the line's";
        b.level = r.u8();
        const std::uint8_t blinking = r.u8();
        if (blinking > 1) return "holds a blinking mark other than 0 or 1";
        b.blinking = blinking == 1;
        b.sceneLevels = r.raw<kSceneCount>();
    }
    // The gateway changes only here, after every check has passed.
    gateway.ballastTable = ballastTable;
    gateway.sceneTable = sceneTable;
    gateway.states = states;
    gateway.setChannel(channel);
    gateway.line = std::move(ballasts);
    return std::nullopt;
}

// Address 0x1203, model "123", 4 ballasts and seed 7 give "line-1.2.3-123-4-7.state".
std::string stateFileName(const LineConfig& line) {
    return "line-" + addressText(line.address) + "-" + line.model + "-" + std::to_string(line.ballasts) + "-" +
           std::to_string(line.seed) + ".state";
}

// Uses XDG_STATE_HOME, then HOME/.local/state. Relative values are ignored, and the result is an
// empty path when neither variable helps.
fs::path defaultStateFolder() {
    const char* state = std::getenv("XDG_STATE_HOME");
    if (state && state[0] == '/') return fs::path(state) / "corvane";
    const char* home = std::getenv("HOME");
    if (home && home[0] == '/') return fs::path(home) / ".local" / "state" / "corvane";
    return {};
}

StateStore::StateStore(fs::path folder, StateReport report) : folder_(std::move(folder)), report_(std::move(report)) {}

StateStore::~StateStore() { unlock(); }

// said_ keys on the file path and the failure kind, so each kind is reported only once per state
// file.
void StateStore::say(Failure kind, std::int32_t number, const std::string& what) {
    if (!report_ || !said_.emplace(file_.string(), kind).second) return;
    try {
        report_(automation::AutomationError(number, kStateSource, what));
    } catch (...) {
        // A report that fails takes nothing from the gateway.
    }
}

// Returns false only when the lock is refused. It returns true when locked, when the state is kept
// in memory only, or after an exception.
bool StateStore::begin(const LineConfig& line, DaliGateway& gateway) noexcept {
    try {
        const fs::path file = folder_ / stateFileName(line);
        // Moving to another file forgets what was seen of the old one and any short wait.
        if (file != file_) {
            file_ = file;
            seen_.reset();
            shortWait_ = false;
        }
        const Hold hold = lock(file);
        if (hold != Hold::locked) return hold == Hold::inMemory;
        Look found = look(file);
        // The first look, or another program changed the file (or removed it): its state is taken.
        if (!seen_ || found != *seen_) {
            take(found, line, gateway);
            seen_ = std::move(found);
        }
        // The snapshot taken after loading is what end compares against to decide whether to
        // write.
        remembered_ = encodeGatewayState(line, gateway);
    } catch (...) {
        // No memory to look with: the request goes on with the gateway as it is, and writes nothing.
        unlock();
    }
    return true;
}

void StateStore::end(const LineConfig& line, const DaliGateway& gateway) noexcept {
    try {
        std::vector<std::uint8_t> bytes = encodeGatewayState(line, gateway);
        // Writes only while the lock is held and the state differs. After a successful write seen_
        // holds exactly those bytes, so the next begin does not reload this program's own write.
        if (lockFd_ >= 0 && bytes != remembered_) {
            remembered_ = bytes;
            if (write(file_, bytes)) seen_ = Look{Look::state, 0, std::move(bytes), {}};
        }
    } catch (...) {
        // As in begin.
    }
    // The lock is released on every path, after an exception as well.
    unlock();
}

// Sorts the file into missing, state bytes, or refused with an error number and reason, without
// changing anything.
StateStore::Look StateStore::look(const fs::path& file) const {
    const auto refused = [](std::int32_t number, const std::string& why) {
        return Look{Look::refused, number, {}, why};
    };
    // O_NOFOLLOW makes a symbolic link fail with ELOOP, and O_NONBLOCK keeps a FIFO from blocking
    // the open.
    const int fd = ::open(file.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        const int err = errno;
        if (err == ENOENT) return Look{Look::missing, 0, {}, {}};
        if (err == ELOOP) return refused(automation::errPathFileAccess, "is a link, not a regular file");
        return refused(errorNumber(err), "cannot be read (" + systemText(err) + ")");
    }
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};
    struct stat st {};
    if (::fstat(fd, &st) != 0) return refused(errorNumber(errno), "cannot be read (" + systemText(errno) + ")");
    if (!S_ISREG(st.st_mode)) return refused(automation::errPathFileAccess, "is not a regular file");
    // Reads up to one byte more than kMaxStateSize, so an oversized file shows itself without
    // being read in full.
    std::vector<std::uint8_t> bytes(kMaxStateSize + 1);
    std::size_t got = 0;
    while (got < bytes.size()) {
        const ssize_t n = ::read(fd, bytes.data() + got, bytes.size() - got);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return refused(errorNumber(errno), "cannot be read (" + systemText(errno) + ")");
        if (n == 0) break;
        got += static_cast<std::size_t>(n);
    }
    if (got > kMaxStateSize)
        return refused(automation::errInvalidFileFormat,
                       "is larger than any state (more than " + std::to_string(kMaxStateSize) + " bytes)");
    bytes.resize(got);
    return Look{Look::state, 0, std::move(bytes), {}};
}

// Starts from a fresh gateway holding the line's ballasts, which decoding matches against. A
// missing or unusable file therefore leaves that empty gateway.
void StateStore::take(const Look& found, const LineConfig& line, DaliGateway& gateway) {
    gateway.clearMemory();
    gateway.populateLine(line.ballasts, line.seed);
    aside_.clear();
    if (found.kind == Look::missing) return;
    std::int32_t number = found.number;
    std::string why = found.why;
    if (found.kind == Look::state) {
        const std::optional<std::string> failed =
            decodeGatewayState(found.bytes.data(), found.bytes.size(), line, gateway);
        if (!failed) return;
        number = automation::errInvalidFileFormat;
        why = *failed;
    }
    // Not overwritten: the first change keeps it under the first free name.
    aside_ = file_.string() + ".aside";
    struct stat st {};
    // Tries ".aside", then ".aside-2", ".aside-3" and so on, taking the first name that does not
    // exist yet.
    for (int n = 2; ::lstat(aside_.c_str(), &st) == 0; ++n) aside_ = file_.string() + ".aside-" + std::to_string(n);
    say(readFailure, number,
        "The simulated gateway's state " + file_.string() + " " + why +
            "; the gateway starts empty, and its first change keeps the file as " + aside_.string());
}

bool StateStore::write(const fs::path& file, const std::vector<std::uint8_t>& bytes) {
    // A file that could not be taken must first move aside. If that fails nothing is written, so
    // the file is never overwritten.
    if (!aside_.empty()) {
        if (const int err = keepAside(file, aside_)) {
            say(asideFailure, errorNumber(err),
                "The simulated gateway's state " + file.string() + " cannot be kept as " + aside_.string() + " (" +
                    systemText(err) + "); the gateway keeps what it takes only while the program runs");
            return false;
        }
        aside_.clear();
        // The file no longer exists under its name, and this keeps begin from reloading because of
        // the move.
        seen_ = Look{Look::missing, 0, {}, {}};
    }
    // Done here because only the lock holder makes temporaries, so any that exist were left by a
    // killed program.
    removeLeftovers(file);
    const int err = replaceFile(file, bytes);
    if (err) sayUnwritten(err);
    return err == 0;
}

void StateStore::sayUnwritten(int err) {
    say(writeFailure, errorNumber(err),
        "The simulated gateway's state cannot be written to " + file_.string() + " (" + systemText(err) +
            "); the gateway keeps what it takes only while the program runs");
}

StateStore::Hold StateStore::lock(const fs::path& file) {
    // Closing any earlier lock descriptor first keeps one from leaking across requests.
    unlock();
    // Without its folder there is no state to share: the gateway keeps it in memory.
    if (const int err = makeFolder(folder_)) {
        sayUnwritten(err);
        return Hold::inMemory;
    }
    const std::string path = file.string() + ".lock";
    const auto refuse = [&](std::int32_t number, const std::string& why) {
        unlock();
        say(lockFailure, number,
            "The simulated gateway's state " + file.string() + " cannot be locked: " + path + " " + why +
                "; the gateway does not answer until it can");
        return Hold::refused;
    };
    const auto refuseFor = [&](int err) { return refuse(errorNumber(err), "(" + systemText(err) + ")"); };
    // The lock file is created private to the user, and O_NOFOLLOW refuses a link in its place.
    lockFd_ = ::open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0600);
    if (lockFd_ < 0) {
        if (errno == ELOOP) return refuse(automation::errPathFileAccess, "is a link, not a regular file");
        return refuseFor(errno);
    }
    struct stat st {};
    if (::fstat(lockFd_, &st) != 0) return refuseFor(errno);
    if (!S_ISREG(st.st_mode)) return refuse(automation::errPathFileAccess, "is not a regular file");
    // After a wait that ran out, the short one until the lock is had again: an operation of many
    // requests does not wait the whole limit at each.
    const int limit = shortWait_ ? std::min(kShortWaitMilliseconds, lockWaitMilliseconds) : lockWaitMilliseconds;
    const filelock::Outcome got = filelock::lockExclusive(lockFd_, std::chrono::milliseconds(limit), flockCall);
    if (got.lock == filelock::Lock::Held) {
        shortWait_ = false;
        return Hold::locked;
    }
    // When the file system cannot lock, the lock is refused with that error and shortWait_ is left
    // as it was.
    if (got.lock == filelock::Lock::NoLocks) return refuseFor(got.error);
    shortWait_ = true;
    // 5000 prints as "5 s" and 250 as "250 ms".
    const std::string waited = limit % 1000 == 0 ? std::to_string(limit / 1000) + " s" : std::to_string(limit) + " ms";
    return refuse(automation::errPathFileAccess, "is held by another program (this one waited " + waited + ")");
}

void StateStore::unlock() {
    if (lockFd_ >= 0) ::close(lockFd_);
    lockFd_ = -1;
}

}  // namespace busdriver
