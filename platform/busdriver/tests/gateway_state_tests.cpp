// The gateway's state between runs: a line object is one run of a program, the state folder is
// shared; a file that cannot be taken gives an empty gateway and one report.
#include "gateway_state.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <set>

#include "testing/as_user.h"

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
    }
    ~Folder() { fs::remove_all(dir); }
};

// One run of a program on the line at 1.1.1, its reports kept as "number: description".
struct Program {
    SimulatedLine line;
    std::vector<std::string> reports;
    explicit Program(const fs::path& folder, const std::string& parameters = kSimulatedLineDefaultParameters,
                     std::int32_t opens = openOk) {
        line.keepStateIn(folder, [this](const automation::AutomationError& e) {
            reports.push_back(std::to_string(e.number()) + ": " + e.description());
        });
        EXPECT_EQ(line.open("1", Variant(parameters), 0x1101), opens);
    }
    void write(int object, int property, int type, int start, std::vector<std::uint8_t> bytes) {
        line.writeProperty(object, property, type, start, 1, Variant::bytes(bytes), false, 2, "test");
    }
    std::vector<std::uint8_t> read(int object, int property, int type, int start = 1) {
        return line.readProperty(object, property, type, start, 1, 2, "test").toBytes();
    }
    std::vector<std::uint8_t> command(std::uint8_t code, std::uint8_t a = 0, std::uint8_t b = 0) {
        write(4, 59, 19, 1, {code, a, b});
        return read(4, 59, 19);
    }
    void install() {
        write(4, 59, 19, 1, {cmdNewInstallation, 0, 0});
        while (read(4, 59, 19)[0] != kReplyDone) {
        }
    }
    std::uint8_t group(int slot) { return read(4, 51, 20, slot + 1)[0]; }
};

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
    run.command(cmdPostInstallation);
}

std::string bytesOf(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

std::set<std::string> namesIn(const fs::path& folder) {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) names.insert(entry.path().filename().string());
    return names;
}

// What is under the name, not following a link: a link's target, a FIFO, a file's bytes.
std::string whatIs(const fs::path& path) {
    const fs::file_status st = fs::symlink_status(path);
    if (fs::is_symlink(st)) return "a link to " + fs::read_symlink(path).string();
    if (fs::is_directory(st)) return "a folder";
    return fs::is_fifo(st) ? "a FIFO" : bytesOf(path);
}

// How many of the requests were refused as by a gateway that does not answer.
int refusedOf(std::initializer_list<std::function<void()>> requests) {
    int refused = 0;
    for (const auto& request : requests) {
        try {
            request();
        } catch (const automation::AutomationError& e) {
            refused +=
                e.number() == statusNoAnswer && e.source() == "test" && e.description() == "The device does not answer";
        }
    }
    return refused;
}

}  // namespace

TEST(GatewayState, EverythingTheGatewayHoldsIsThereInTheNextRunOfTheLine) {
    Folder folder;
    // A temporary that a program killed writing left goes; what only looks like one stays: the
    // user's own files, another line's temporary, a link, another user's file.
    const std::string t = "." + std::string(kFile) + ".";
    std::set<std::string> kept = {t + "orig", t + "Xy12Zw.bak", t + "Xy12Zwq", t + "Xy1-Zw",
                                  ".line-1.1.1-517104-5-8.state.Xy12Zw"};
    for (const std::string& name : kept) std::ofstream(folder.dir / name) << "x";
    for (const std::string name : {"Xy12Zw", "Cd34Ef"}) std::ofstream(folder.dir / (t + name)) << "x";
    fs::create_symlink(folder.dir / (t + "orig"), folder.dir / (t + "Ab12Cd"));
    kept.insert({kFile, kFile + std::string(".lock"), t + "Ab12Cd"});
    if (::geteuid() == 0 && ::chown((folder.dir / (t + "Cd34Ef")).c_str(), 65534, 65534) == 0)
        kept.insert(t + "Cd34Ef");
    Program yesterday(folder.dir);
    useEveryPart(yesterday);
    EXPECT_EQ(namesIn(folder.dir), kept);
    EXPECT_EQ(bytesOf(folder.dir / (t + "orig")), "x");
    // The same line with another timing is the same gateway; another seed is another line.
    Program today(folder.dir, "polls=0");
    DaliGateway &a = yesterday.line.gateway(), &b = today.line.gateway();
    ASSERT_EQ(a.channel().busyReads, 2);
    EXPECT_EQ(std::tie(a.ballastTable, a.sceneTable, a.states), std::tie(b.ballastTable, b.sceneTable, b.states));
    EXPECT_EQ(a.channel(), b.channel());
    for (std::size_t i = 0; i < 5; ++i) {
        EXPECT_EQ(std::tie(a.line[i].longAddress, a.line[i].level, a.line[i].sceneLevels, a.line[i].blinking),
                  std::tie(b.line[i].longAddress, b.line[i].level, b.line[i].sceneLevels, b.line[i].blinking));
    }
    EXPECT_EQ(Program(folder.dir, "seed=8").group(0), kSlotEmpty);
    EXPECT_TRUE(yesterday.reports.empty() && today.reports.empty());

    const std::pair<const char*, const char*> names[] = {
        {"address=15.15.255;model=517204;ballasts=64;seed=4294967295", "line-15.15.255-517204-64-4294967295.state"},
        {"address=4353;ballasts=0;seed=0;polls=9;mask=16", "line-1.1.1-517104-0-0.state"},
    };
    for (const auto& [parameters, name] : names) {
        LineConfig line;
        ASSERT_TRUE(parseLineParameters(parameters, line));
        EXPECT_EQ(stateFileName(line), name) << parameters;
    }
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
        {"another version, .aside taken",
         [&](auto& f, auto good) { put(f, (good[8] = 2, good)), put(f.string() + ".aside", ""); }, 321,
         "is of another version (2; this program reads 1)"},
        {"no state", [&](auto& f, auto) { put(f, "address=1.1.1"); }, 321, "is no state of this program"},
        {"too large", [&](auto& f, auto good) { put(f, good + std::string(4096, 0)); }, 321,
         "is larger than any state (more than 4096 bytes)"},
        {"another line's", [&](auto& f, auto) { fs::rename(f.parent_path() / "line-1.1.1-517104-5-8.state", f); }, 321,
         "belongs to another line"},
        {"a FIFO", [&](auto& f, auto) { fs::remove(f), ::mkfifo(f.c_str(), 0600); }, 75, "is not a regular file"},
        {"a folder", [&](auto& f, auto) { fs::remove(f), fs::create_directories(f / "x"); }, 75,
         "is not a regular file"},
        {"a link",
         [&](auto& f, auto good) {
             put(f.string() + ".x", good), fs::remove(f), fs::create_symlink(f.string() + ".x", f);
         },
         75, "is a link, not a regular file"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Folder folder;
        const fs::path file = folder.dir / kFile;
        Program(folder.dir, "seed=8").install();
        Program yesterday(folder.dir);
        useEveryPart(yesterday);
        const std::string good = bytesOf(file);
        ASSERT_GT(good.size(), 100u);
        c.spoil(file, good);
        const fs::path aside = file.string() + (fs::exists(file.string() + ".aside") ? ".aside-2" : ".aside");
        const std::string spoilt = whatIs(file), target = bytesOf(file.string() + ".x");
        Program today(folder.dir);
        EXPECT_EQ(today.group(0), kSlotEmpty);
        EXPECT_EQ(today.line.gateway().channel(), CommandChannel{});
        EXPECT_EQ(today.line.gateway().line[1].level, 0);
        const std::string starts = "; the gateway starts empty, and its first change keeps the file as ";
        EXPECT_EQ(today.reports,
                  std::vector<std::string>{std::to_string(c.number) + ": The simulated gateway's state " +
                                           file.string() + " " + c.why + starts + aside.string()});
        EXPECT_EQ(whatIs(file), spoilt);
        today.command(cmdBroadcastLevel, 77);
        EXPECT_EQ(today.reports.size(), 1u);
        EXPECT_EQ(whatIs(aside), spoilt);
        EXPECT_EQ(bytesOf(file.string() + ".x"), target);  // a link's, untouched
        Program after(folder.dir);
        EXPECT_EQ(after.line.gateway().line[3].level, 77);
        EXPECT_TRUE(after.reports.empty());
    }
}

// Where the file not taken cannot be kept aside (its name taken after the look), nothing is written
// and the gateway goes on in memory.
TEST(GatewayState, AStateThatCannotBeWrittenIsSaidOnceAndTheGatewayGoesOnInMemory) {
    Folder folder;
    const std::string file = (folder.dir / kFile).string(), aside = file + ".aside";
    fs::create_directories(file + "/x");
    Program today(folder.dir);
    std::ofstream(aside) << "mine";
    today.install();
    today.command(cmdAssign, 3, 5);
    EXPECT_EQ(today.group(3), 5);
    const std::string state = "75: The simulated gateway's state " + file;
    EXPECT_EQ(today.reports,
              (std::vector<std::string>{
                  state + " is not a regular file; the gateway starts empty, and its first change keeps the file as " +
                      aside,
                  state + " cannot be kept as " + aside +
                      " (File exists); the gateway keeps what it takes only while the program runs"}));
    EXPECT_TRUE(fs::exists(file + "/x"));
    EXPECT_EQ(bytesOf(aside), "mine");
    EXPECT_EQ(Program(folder.dir).group(3), 255);
}

// Each failure is said once per run and state file, however many requests meet it; a full disk is 61.
TEST(GatewayState, AStateFailureIsSaidOncePerRunAndStateFile) {
    using Write = ssize_t (*)(int, const void*, std::size_t);
    const struct {
        const char* what;
        bool folderIsAFile;
        Write write;
        const char* number;
        const char* reason;
    } cases[] = {
        {"a state folder that is a file", true, ::write, "75", "Not a directory"},
        {"a full disk", false, [](int, const void*, std::size_t) -> ssize_t { return errno = ENOSPC, -1; }, "61",
         "No space left on device"},
        {"no quota left", false, [](int, const void*, std::size_t) -> ssize_t { return errno = EDQUOT, -1; }, "61",
         "Disk quota exceeded"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Folder folder;
        const fs::path states = c.folderIsAFile ? folder.dir / "file" : folder.dir;
        std::ofstream(folder.dir / "file") << "x";
        StateStore::writeCall = c.write;
        Program run(states);
        std::vector<std::string> expected;
        for (const char* seed : {"7", "8"}) {
            ASSERT_EQ(run.line.open("1", Variant(std::string("seed=") + seed), 0x1101), openOk);
            for (std::uint8_t level : {0x40, 0x41}) {
                run.write(4, 56, 18, 5, {0x00, level});
                EXPECT_EQ(run.read(4, 56, 18, 5), (std::vector<std::uint8_t>{0x00, level}));
            }
            expected.push_back(std::string(c.number) + ": The simulated gateway's state cannot be written to " +
                               (states / ("line-1.1.1-517104-5-" + std::string(seed) + ".state")).string() + " (" +
                               c.reason + "); the gateway keeps what it takes only while the program runs");
        }
        StateStore::writeCall = ::write;
        EXPECT_EQ(run.reports, expected);
    }
}

// Two programs at once share one gateway: each request takes what the other changed, under a
// lock that a request waits for.
TEST(GatewayState, TwoProgramsAtOnceShareOneGateway) {
    Folder folder;
    Program first(folder.dir), second(folder.dir);
    first.install();
    EXPECT_EQ(second.command(cmdAssign, 1, 4), (std::vector<std::uint8_t>{kReplyDone, 1, 4}));
    first.command(cmdAssign, 2, 6);
    EXPECT_EQ(second.group(2), 6);
    EXPECT_EQ(Program(folder.dir).group(1), 4);

    // Another program holds the lock past the wait (here 1 s): the gateway does not answer, and
    // after the first wait the next requests wait 250 ms, until one has the lock again.
    const std::string file = (folder.dir / kFile).string();
    const int lock = ::open((file + ".lock").c_str(), O_RDWR);
    ASSERT_EQ(::flock(lock, LOCK_EX), 0);
    StateStore::lockWaitMilliseconds = 1000;
    using namespace std::chrono_literals;
    const auto refusedWithin = [&](const std::function<void()>& request, auto atLeast, auto below) {
        const auto start = std::chrono::steady_clock::now();
        EXPECT_EQ(refusedOf({request}), 1);
        EXPECT_GE(std::chrono::steady_clock::now() - start, atLeast);
        EXPECT_LT(std::chrono::steady_clock::now() - start, below);
    };
    refusedWithin([&] { first.command(cmdAssign, 1, 5); }, 1000ms, 2500ms);
    refusedWithin([&] { first.read(4, 51, 20); }, 250ms, 700ms);
    refusedWithin([&] { first.line.maskVersion("test"); }, 250ms, 700ms);
    EXPECT_EQ(first.reports,
              std::vector<std::string>{"75: The simulated gateway's state " + file + " cannot be locked: " + file +
                                       ".lock is held by another program (this one waited 1 s); the gateway does "
                                       "not answer until it can"});
    ::flock(lock, LOCK_UN);
    EXPECT_EQ(first.group(1), 4);
    ASSERT_EQ(::flock(lock, LOCK_EX), 0);
    refusedWithin([&] { first.group(1); }, 1000ms, 2500ms);
    StateStore::lockWaitMilliseconds = 5000;
    ::close(lock);
}

// Where the state's lock cannot be had, the gateway does not answer, nothing in its folder
// changes, and the error log says why once.
TEST(GatewayState, WithoutItsLockTheGatewayDoesNotAnswerAndItsFolderStaysAsItIs) {
    const std::optional<unprivileged::User> nobody = unprivileged::testUser();
    const struct {
        const char* what;
        std::function<void(const std::string& lock)> make;
        bool asNobody;
        int (*flock)(int, int);
        const char* number;
        const char* why;
    } cases[] = {
        {"a folder", [](auto& lock) { fs::create_directory(lock); }, false, ::flock, "75", "(Is a directory)"},
        {"a link", [](auto& lock) { fs::create_symlink(lock + ".x", lock); }, false, ::flock, "75",
         "is a link, not a regular file"},
        {"a FIFO", [](auto& lock) { ::mkfifo(lock.c_str(), 0600); }, false, ::flock, "75", "is not a regular file"},
        {"root's, 0600", [](auto& lock) { std::ofstream{lock}; }, true, ::flock, "70", "(Permission denied)"},
        {"no locks", [](auto& lock) { std::ofstream{lock}; }, false, [](int, int) { return errno = ENOLCK, -1; }, "75",
         "(No locks available)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.asNobody && !(nobody && nobody->other)) continue;  // needs root and the user nobody
        Folder folder;
        fs::permissions(folder.dir, fs::perms::all);
        const std::string file = (folder.dir / kFile).string(), lock = file + ".lock";
        Program(folder.dir).install();
        std::ofstream(folder.dir / ("." + std::string(kFile) + ".Ab12Cd")) << "a temporary";
        fs::remove(lock);
        c.make(lock);
        const std::set<std::string> names = namesIn(folder.dir);
        const std::string state = bytesOf(file);
        StateStore::flockCall = c.flock;
        const auto run = [&] {
            Program today(folder.dir, kSimulatedLineDefaultParameters, openNoDevice);
            EXPECT_EQ(refusedOf({[&] { today.command(cmdAssign, 1, 4); }, [&] { today.line.maskVersion("test"); },
                                 [&] {
                                     today.write(4, 56, 18, 5, {0x00, 0x40});
                                 },
                                 [&] { today.group(0); }}),
                      4);
            EXPECT_EQ(today.line.gateway().channel(), CommandChannel{});  // neither the file's nor the command
            EXPECT_EQ(today.reports,
                      std::vector<std::string>{std::string(c.number) + ": The simulated gateway's state " + file +
                                               " cannot be locked: " + lock + " " + c.why +
                                               "; the gateway does not answer until it can"});
            return ::testing::Test::HasFailure() ? 1 : 0;
        };
        EXPECT_EQ(c.asNobody ? unprivileged::runAs(*nobody, run) : run(), 0);
        StateStore::flockCall = ::flock;
        EXPECT_EQ(namesIn(folder.dir), names);
        EXPECT_EQ(bytesOf(file), state);
    }
}
