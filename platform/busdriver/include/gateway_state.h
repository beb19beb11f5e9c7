// What the simulated gateway keeps through a restart of the tool, as a gateway keeps it in its
// own memory: its ballast and scene tables, its load and run states, its command channel, and its
// ballasts' levels, scene levels and blinking. One file per line, named after the parameters that
// describe the line (address, model, ballasts, seed); polls is a timing and no part of it.
//
// The file (little-endian): "CORVGATE", version 1 (2 bytes); the line: address (2), model length
// (1) and digits (10, zero-padded), ballasts (1), seed (4); the length of what follows up to the
// checksum (4); the ballast table (64 x group, low, middle, high), the scene table (16 x 2), the
// states (4), the channel's command (3), reply (3) and busy polls (2); the ballast count (1) and
// each ballast of the line in its order: long address (3), level (1), blinking (1), scene levels
// (16); a CRC-32 of everything before it (4).
#pragma once

#include "automation_error.h"
#include "simulated_line.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <sys/file.h>
#include <unistd.h>

namespace busdriver {

inline constexpr std::uint16_t kStateVersion = 1;
inline constexpr std::size_t kMaxStateSize = 4096;  // larger than any state; a larger file is refused
inline constexpr const char* kStateSource = "Simulated KNX line";

std::vector<std::uint8_t> encodeGatewayState(const LineConfig& line, const DaliGateway& gateway);

// Takes the state into the gateway when the bytes hold one, whole and checked, of this line and
// of the ballasts on the gateway's line; otherwise gives the reason ("fails its checksum", ...)
// and leaves the gateway untouched.
std::optional<std::string> decodeGatewayState(const std::uint8_t* data, std::size_t size, const LineConfig& line,
                                              DaliGateway& gateway);

// The state file of a line, e.g. "line-1.1.1-517104-5-7.state".
std::string stateFileName(const LineConfig& line);

// Where the program keeps the states: $XDG_STATE_HOME/corvane (an absolute path), else
// $HOME/.local/state/corvane; empty when neither names an absolute folder.
std::filesystem::path defaultStateFolder();

// The gateway's state in a folder, one file per line. A request on the gateway runs between
// begin and end, under a lock that every program keeping its state there takes (<file>.lock):
// begin takes the file's state where another program changed it (or it is gone: an empty
// gateway), end writes the state whole (a temporary, synced, renamed over the file) where the
// request changed it. Without the lock nothing is read or written, and the request is refused.
class StateStore {
public:
    StateStore(std::filesystem::path folder, StateReport report);
    ~StateStore();
    StateStore(const StateStore&) = delete;
    StateStore& operator=(const StateStore&) = delete;

    // False when the state's lock cannot be had: the request is refused, and end is not called.
    [[nodiscard]] bool begin(const LineConfig& line, DaliGateway& gateway) noexcept;
    void end(const LineConfig& line, const DaliGateway& gateway) noexcept;

    // How long a request waits in turn for another program's lock; after a wait that ran out, the
    // following requests wait 250 ms until one has it again.
    static inline int lockWaitMilliseconds = 5000;
    // The flock of the lock (tests replace it).
    static inline int (*flockCall)(int fd, int operation) = ::flock;
    // The write of the state's temporary (tests replace it).
    static inline ssize_t (*writeCall)(int fd, const void* data, std::size_t size) = ::write;

private:
    // What the file held when it was last looked at or written.
    struct Look {
        enum Kind { missing, refused, state } kind;
        std::int32_t number;              // refused: the error number and why
        std::vector<std::uint8_t> bytes;  // state: the file's bytes
        std::string why;
        bool operator==(const Look&) const = default;
    };

    // What failed, said once per run and state file.
    enum Failure { readFailure, lockFailure, writeFailure, asideFailure };
    enum class Hold { locked, inMemory, refused };  // inMemory: no folder for the state

    Look look(const std::filesystem::path& file) const;
    void take(const Look& found, const LineConfig& line, DaliGateway& gateway);
    bool write(const std::filesystem::path& file, const std::vector<std::uint8_t>& bytes);
    Hold lock(const std::filesystem::path& file);
    void unlock();
    void say(Failure kind, std::int32_t number, const std::string& what);
    void sayUnwritten(int err);

    std::filesystem::path folder_;
    StateReport report_;
    std::filesystem::path file_;                      // the line's file at the last request
    std::optional<Look> seen_;                        // what it held then; none before the first look
    std::vector<std::uint8_t> remembered_;            // the gateway's state after the last look or write
    std::filesystem::path aside_;                     // where the file not taken goes at the first change
    int lockFd_ = -1;                                 // held between begin and end
    bool shortWait_ = false;                          // the last wait for the lock ran out
    std::set<std::pair<std::string, Failure>> said_;  // per state file
};

}  // namespace busdriver
