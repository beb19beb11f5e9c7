// The gateway's state between runs: a line object is one run of the program, its state folder is
// shared; a file that cannot be taken gives an empty gateway and one report.
#include "gateway_state.h"
#include "testing/as_user.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>

#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace busdriver;
using automation::Variant;
namespace fs = std::filesystem;

namespace {

constexpr const char* kFile = "line-1.1.1-517104-5-7.state";

struct Folder {
    fs::path dir;
    Folder() {
        std::string name = (fs::temp_directory_path() / "busdriver-state-XXXXXX").string();
        dir = ::mkdtemp(name.data());
        fs::permissions(dir, fs::perms::all);  // for the unprivileged user of a case
    }
    ~Folder() { fs::remove_all(dir); }
};

// One run of a program on the line at 1.1.1, its reports kept as "number: description".
struct Program {
    SimulatedLine line;
    std::vector<std::string> reports;
    explicit Program(const fs::path& folder, const std::string& parameters = kSimulatedLineDefaultParameters) {
        line.keepStateIn(folder, [this](const automation::AutomationError& e) {
            reports.push_back(std::to_string(e.number()) + ": " + e.description());
        });
        EXPECT_EQ(line.open("1", Variant(parameters), 0x1101), openOk);
    }
    void write(int object, int property, int type, int start, std::vector<std::uint8_t> bytes) {
        line.writeProperty(object, property, type, start, 1, Variant::bytes(bytes), false, 2, "test");
    }
    CommandBytes poll() {
        const std::vector<std::uint8_t> r = line.readProperty(4, 59, 19, 1, 1, 2, "test").toBytes();
        return {r[0], r[1], r[2]};
    }
    CommandBytes command(std::uint8_t code, std::uint8_t a = 0, std::uint8_t b = 0) {
        write(4, 59, 19, 1, {code, a, b});
        return poll();
    }
    void install() {
        write(4, 59, 19, 1, {cmdNewInstallation, 0, 0});
        while (poll()[0] != kReplyDone) {
        }
    }
    BallastEntry entry(int slot) {
        const std::vector<std::uint8_t> e = line.readProperty(4, 51, 20, slot + 1, 1, 2, "test").toBytes();
        return {e[0], e[1], e[2], e[3]};
    }
};

// Every part of a gateway's memory, each ballast's included.
void expectSameMemory(DaliGateway& a, DaliGateway& b) {
    EXPECT_EQ(a.ballastTable, b.ballastTable);
    EXPECT_EQ(a.sceneTable, b.sceneTable);
    EXPECT_EQ(a.states, b.states);
    EXPECT_EQ(a.channel(), b.channel());
    ASSERT_EQ(a.line.size(), b.line.size());
    for (std::size_t i = 0; i < a.line.size(); ++i) {
        EXPECT_EQ(a.line[i].longAddress, b.line[i].longAddress) << i;
        EXPECT_EQ(a.line[i].level, b.line[i].level) << i;
        EXPECT_EQ(a.line[i].sceneLevels, b.line[i].sceneLevels) << i;
        EXPECT_EQ(a.line[i].blinking, b.line[i].blinking) << i;
    }
}

// A gateway whose every part differs from a delivered one: installed, ballast 1 in group 9 at
// level 200, the others at 40, scene 4 of group 9 stored, ballast 2 blinking, the load state 2,
// a post-installation search still running.
void useEveryPart(Program& run) {
    run.install();
    run.command(cmdAssign, 1, 9);
    run.command(cmdBroadcastLevel, 40);
    run.command(cmdGroupLevel, 9, 200);
    run.write(4, 56, 18, 5, {0x00, 0x40});
    run.command(cmdStoreScene, 4);
    run.command(cmdBlink, 2);
    run.write(3, 5, 2, 1, {2});
    run.write(4, 59, 19, 1, {cmdPostInstallation, 0, 0});
    run.poll();
}

}  // namespace

TEST(GatewayState, EverythingTheGatewayHoldsIsThereInTheNextRunOfTheLine) {
    Folder folder;
    const fs::path leftover = folder.dir / ("." + std::string(kFile) + ".Xy12Zw");  // of a program killed writing
    std::ofstream(leftover) << "x";
    Program yesterday(folder.dir);
    useEveryPart(yesterday);
    ASSERT_EQ(yesterday.line.gateway().channel().busyReads, 2);
    EXPECT_FALSE(fs::exists(leftover));
    // The same line with another timing: the same gateway; another seed: another line, empty.
    Program today(folder.dir, "polls=0");
    expectSameMemory(today.line.gateway(), yesterday.line.gateway());
    EXPECT_EQ(today.command(cmdReadGroupLevel, 9), (CommandBytes{cmdReadGroupLevel, 9, 200}));
    Program otherLine(folder.dir, "seed=8");
    EXPECT_EQ(otherLine.entry(0), BallastEntry{});
    EXPECT_TRUE(yesterday.reports.empty() && today.reports.empty() && otherLine.reports.empty());
}

TEST(GatewayState, FilesAreNamedAfterTheLineAndTheFolderAfterTheUsersStateFolder) {
    const std::pair<const char*, const char*> names[] = {
        {"address=1.1.1;model=517104;ballasts=5;seed=7;polls=3", kFile},
        {"polls=0;mask=16", kFile},
        {"address=15.15.255;model=517204;ballasts=64;seed=4294967295", "line-15.15.255-517204-64-4294967295.state"},
        {"address=4353;ballasts=0;seed=0", "line-1.1.1-517104-0-0.state"},
    };
    for (const auto& [parameters, name] : names) {
        LineConfig line;
        ASSERT_TRUE(parseLineParameters(parameters, line));
        EXPECT_EQ(stateFileName(line), name) << parameters;
    }
    const struct {
        const char* stateHome;  // nullptr: unset
        const char* home;
        const char* folder;
    } folders[] = {
        {"/s", "/h", "/s/corvane"},
        {nullptr, "/h", "/h/.local/state/corvane"},
        {"relative", "/h", "/h/.local/state/corvane"},
        {"", "relative", ""},
        {nullptr, nullptr, ""},
    };
    const std::string savedState = std::getenv("XDG_STATE_HOME") ? std::getenv("XDG_STATE_HOME") : "";
    const std::string savedHome = std::getenv("HOME") ? std::getenv("HOME") : "";
    for (const auto& f : folders) {
        f.stateHome ? ::setenv("XDG_STATE_HOME", f.stateHome, 1) : ::unsetenv("XDG_STATE_HOME");
        f.home ? ::setenv("HOME", f.home, 1) : ::unsetenv("HOME");
        EXPECT_EQ(defaultStateFolder(), fs::path(f.folder)) << (f.stateHome ? f.stateHome : "-");
    }
    ::setenv("HOME", savedHome.c_str(), 1);
    savedState.empty() ? ::unsetenv("XDG_STATE_HOME") : ::setenv("XDG_STATE_HOME", savedState.c_str(), 1);

    // No folder: in memory, said once.
    SimulatedLine line;
    std::vector<std::int32_t> numbers;
    line.keepStateIn({}, [&](const automation::AutomationError& e) { numbers.push_back(e.number()); });
    EXPECT_EQ(line.open("1", Variant("1"), 0x1101), openOk);
    line.writeProperty(4, 56, 18, 1, 1, Variant::bytes({1, 2}), false, 2, "test");
    EXPECT_EQ(numbers, std::vector<std::int32_t>{76});
}

// A state that cannot be taken gives an empty gateway and one report that says why; the next
// change replaces it, so the run after takes the state without a word.
TEST(GatewayState, AFileThatCannotBeTakenGivesAnEmptyGatewayAndOneReport) {
    const auto bytesOf = [](const fs::path& file) {
        std::ifstream in(file, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    const auto put = [](const fs::path& file, const std::string& bytes) {
        fs::remove(file);
        std::ofstream(file, std::ios::binary) << bytes;
    };
    const struct {
        const char* what;
        std::function<void(const fs::path& file, std::string good)> spoil;
        std::int32_t number;
        const char* why;
    } cases[] = {
        {"cut short", [&](auto& f, auto good) { put(f, good.substr(0, good.size() - 5)); }, 321, "is cut short"},
        {"a byte changed", [&](auto& f, auto good) { put(f, (good[100] ^= 1, good)); }, 321, "fails its checksum"},
        {"bytes after its end", [&](auto& f, auto good) { put(f, good + "x"); }, 321, "runs on past its end"},
        {"another version", [&](auto& f, auto good) { put(f, (good[8] = 2, good)); }, 321,
         "is of another version (2; this program reads 1)"},
        {"no state", [&](auto& f, auto) { put(f, "address=1.1.1"); }, 321, "is no state of this program"},
        {"too large", [&](auto& f, auto good) { put(f, good + std::string(4096, 0)); }, 321,
         "is larger than any state (more than 4096 bytes)"},
        {"another line's", [&](auto& f, auto) { fs::rename(f.parent_path() / "line-1.1.1-517104-5-8.state", f); },
         321, "belongs to another line"},
        {"a FIFO", [&](auto& f, auto) { fs::remove(f), ::mkfifo(f.c_str(), 0600); }, 75, "is not a regular file"},
        {"a link",
         [&](auto& f, auto good) { put(f.string() + ".x", good), fs::remove(f), fs::create_symlink(f.string() + ".x", f); },
         75, "is a link, not a regular file"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Folder folder;
        const fs::path file = folder.dir / kFile;
        {
            Program(folder.dir, "seed=8").install();
            Program yesterday(folder.dir);
            useEveryPart(yesterday);
        }
        c.spoil(file, bytesOf(file));
        Program today(folder.dir);
        EXPECT_EQ(today.entry(0), BallastEntry{});
        EXPECT_EQ(today.line.gateway().channel(), CommandChannel{});
        EXPECT_EQ(today.line.gateway().line[1].level, 0);
        ASSERT_EQ(today.reports.size(), 1u);
        EXPECT_EQ(today.reports[0], std::to_string(c.number) + ": The simulated gateway's state " + file.string() +
                                        " " + c.why + "; the gateway starts empty");
        today.command(cmdBroadcastLevel, 77);
        EXPECT_EQ(today.reports.size(), 1u);
        Program after(folder.dir);
        EXPECT_EQ(after.line.gateway().line[3].level, 77);
        EXPECT_TRUE(after.reports.empty());
    }
}

// A folder the program may not write: the gateway works in memory and says so once; a file it
// may not read is reported as such.
TEST(GatewayState, WhatCannotBeWrittenOrReadIsSaidOnceAndTheGatewayGoesOn) {
    const auto user = unprivileged::testUser();
    if (!user) GTEST_SKIP() << "no unprivileged user";
    Folder folder;
    {
        Program yesterday(folder.dir);
        yesterday.install();
    }
    const fs::path file = folder.dir / kFile;
    fs::permissions(file, fs::perms::none);
    fs::permissions(folder.dir, fs::perms::owner_all | fs::perms::others_exec | fs::perms::group_exec);
    const int result = unprivileged::runAs(*user, [&] {
        Program today(folder.dir);
        const bool unreadable =
            today.reports.size() == 1 && today.reports[0].rfind("70: The simulated gateway's state " + file.string() +
                                                                    " cannot be read (Permission denied)",
                                                                0) == 0;
        today.install();
        today.command(cmdAssign, 3, 5);
        const bool inMemory = today.entry(3).group == 5;
        const bool saidOnce = today.reports.size() == 2 &&
                              today.reports[1] == "70: The simulated gateway's state cannot be written to " +
                                                      file.string() +
                                                      " (Permission denied); the gateway keeps what it takes only "
                                                      "while the program runs";
        return (unreadable ? 0 : 1) | (inMemory ? 0 : 2) | (saidOnce ? 0 : 4);
    });
    fs::permissions(folder.dir, fs::perms::all);
    EXPECT_EQ(result, 0);
}

// Two programs at once share one gateway: each request takes what the other changed, under a
// lock that a request waits for.
TEST(GatewayState, TwoProgramsAtOnceShareOneGateway) {
    Folder folder;
    Program first(folder.dir);
    Program second(folder.dir);
    first.install();
    EXPECT_EQ(second.command(cmdAssign, 1, 4), (CommandBytes{kReplyDone, 1, 4}));
    first.command(cmdAssign, 2, 6);
    EXPECT_EQ(second.entry(2).group, 6);
    EXPECT_EQ(Program(folder.dir).entry(1).group, 4);

    // Programs in processes of their own, each assigning its ballast over and over.
    const pid_t self = ::getpid();
    std::vector<pid_t> children;
    for (std::uint8_t slot : {3, 4}) {
        const pid_t child = ::fork();
        if (child == 0) {
            Program program(folder.dir);
            for (std::uint8_t group = 0; group < 16; ++group) program.command(cmdAssign, slot, group);
            ::_exit(program.reports.empty() ? 0 : 1);
        }
        children.push_back(child);
    }
    ASSERT_EQ(::getpid(), self);
    for (pid_t child : children) {
        int status = 0;
        ::waitpid(child, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    Program after(folder.dir);
    EXPECT_EQ(after.entry(3).group, 15);
    EXPECT_EQ(after.entry(4).group, 15);
    EXPECT_EQ(after.entry(1).group, 4);

    // A request waits while another program holds the lock (here for longer than it waits).
    const int lock = ::open((folder.dir / (std::string(kFile) + ".lock")).c_str(), O_RDWR);
    ASSERT_EQ(::flock(lock, LOCK_EX), 0);
    StateStore::lockWaitMilliseconds = 300;
    const auto start = std::chrono::steady_clock::now();
    after.command(cmdAssign, 1, 5);
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(300));
    StateStore::lockWaitMilliseconds = 5000;
    ::close(lock);
}
