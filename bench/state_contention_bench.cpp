// Lost changes of the simulated gateway's state when two programs share its state folder: program A
// sets bits of the ballast table, program B bits of the scene table, each bit once (read the entry,
// write it back with the bit set), so that every change is its own and shows in the final state.
// A change that returned without an error is taken, one that raised (or whose open failed) refused;
// a fresh line then reads the state, and a taken change whose bit is not there is lost. The mode
// chooses the lock: normal, or lockdir (the state file's lock name is a folder before the programs
// start). Prints the two programs one after the other (the reference: nothing can be lost) and at
// once, each with the report lines that the programs heard. A program that prints figures, not a test.
//   corvane_state_contention_bench [normal|lockdir] [changes per program] [scratch folder's parent]
//                                  [longest pause between changes, microseconds]
#include "automation_error.h"
#include "bench_support.h"
#include "gateway_state.h"
#include "simulated_line.h"
#include "variant.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

namespace fs = std::filesystem;
using automation::Variant;

namespace {

// The table a program changes: object 4, its property, data type, entries and bytes per entry.
struct Table {
    int property, type, entries, size;
};
constexpr Table kTables[2] = {{51, 20, 64, 4}, {56, 18, 16, 2}};  // A: ballast table, B: scene table
constexpr const char* kNames[2] = {"A", "B"};
constexpr int kMaxChanges = 16 * 2 * 8;  // the scene table's bits

// Change i: entry i % entries, bit i / entries of the entry's bytes.
struct Bit {
    int entry, byte;
    std::uint8_t mask;
};
Bit bitOf(const Table& t, int i) {
    const int bit = i / t.entries;
    return {i % t.entries, bit / 8, static_cast<std::uint8_t>(1u << (bit % 8))};
}

const char* kSource = "bench";

std::vector<std::uint8_t> readEntry(busdriver::SimulatedLine& line, const Table& t, int entry) {
    return line.readProperty(4, t.property, t.type, entry + 1, 1, 2, kSource).toBytes();
}

void writeEntry(busdriver::SimulatedLine& line, const Table& t, int entry, const std::vector<std::uint8_t>& bytes) {
    line.writeProperty(4, t.property, t.type, entry + 1, 1, Variant::bytes(bytes), false, 2, kSource);
}

using Reports = std::map<std::string, int>;  // a line and how often it came

busdriver::StateReport keepIn(Reports& reports) {
    return [&reports](const automation::AutomationError& e) {
        ++reports[std::to_string(e.number()) + ": " + e.description()];
    };
}

// What one program did: per change 'T' taken or 'R' refused, and the lines its report hook heard.
struct Outcome {
    std::string changes;
    Reports reports;
};

// One program's changes, once every program is ready; its outcome as text.
std::string changesOf(int program, int changes, const fs::path& folder, int pauseUs,
                      const std::function<void()>& ready) {
    const Table& t = kTables[program];
    Outcome o;
    busdriver::SimulatedLine line;
    line.keepStateIn(folder, keepIn(o.reports));
    ready();
    std::mt19937 random(static_cast<unsigned>(::getpid()));
    std::uniform_int_distribution<int> pause(0, std::max(pauseUs, 0));
    bool open = false;
    try {
        open = line.open(busdriver::kDefaultInterfaceId, Variant(busdriver::kSimulatedLineDefaultParameters),
                         0x1101) == busdriver::openOk;
    } catch (const automation::AutomationError&) {
    }
    for (int i = 0; i < changes; ++i) {
        if (pauseUs > 0) ::usleep(static_cast<useconds_t>(pause(random)));
        char result = 'R';
        if (open) {
            try {
                const Bit b = bitOf(t, i);
                std::vector<std::uint8_t> bytes = readEntry(line, t, b.entry);
                bytes.at(static_cast<std::size_t>(b.byte)) |= b.mask;
                writeEntry(line, t, b.entry, bytes);
                result = 'T';
            } catch (const automation::AutomationError&) {
            }
        }
        o.changes += result;
    }
    if (open) line.close();
    std::string text = o.changes + "\n";
    for (const auto& [report, count] : o.reports) text += std::to_string(count) + "\t" + report + "\n";
    return text;
}

Outcome parse(const std::string& text) {
    Outcome o;
    std::istringstream in(text);
    std::getline(in, o.changes);
    for (std::string row; std::getline(in, row);) {
        const std::size_t tab = row.find('\t');
        if (tab != std::string::npos) o.reports[row.substr(tab + 1)] += std::atoi(row.substr(0, tab).c_str());
    }
    return o;
}

// Starts the programs together and collects what each did.
std::vector<Outcome> runTogether(const std::vector<int>& programs, int changes, const fs::path& folder, int pauseUs) {
    std::vector<std::function<std::string(const std::function<void()>&)>> each;
    for (int program : programs) {
        each.push_back([&, program](const std::function<void()>& ready) {
            return changesOf(program, changes, folder, pauseUs, ready);
        });
    }
    const bench::Together together = bench::runTogether(each);
    std::vector<Outcome> outcomes;
    for (const std::string& text : together.texts) outcomes.push_back(parse(text));
    if (together.failed) outcomes.back().reports["program ended early"] += 1;
    return outcomes;
}

int total(const Reports& reports) {
    int n = 0;
    for (const auto& r : reports) n += r.second;
    return n;
}

// One configuration in its own state folder under `scratch`.
void run(bool lockDir, bool together, int changes, const fs::path& scratch, int pauseUs) {
    const fs::path folder = scratch / (together ? "at-once" : "one-after-the-other");
    fs::create_directories(folder);
    busdriver::LineConfig config;
    busdriver::parseLineParameters(busdriver::kSimulatedLineDefaultParameters, config);
    const fs::path lock = folder / (busdriver::stateFileName(config) + ".lock");

    Reports setupReports;
    {
        // Bits are set on empty entries: the ballast table's empty slots read 255.
        busdriver::SimulatedLine line;
        line.keepStateIn(folder, keepIn(setupReports));
        line.open(busdriver::kDefaultInterfaceId, Variant(busdriver::kSimulatedLineDefaultParameters), 0x1101);
        for (const Table& t : kTables)
            for (int e = 0; e < t.entries; ++e)
                writeEntry(line, t, e, std::vector<std::uint8_t>(static_cast<std::size_t>(t.size), 0));
        line.close();
    }
    // With lockdir the programs meet a folder under the lock's name, which is removed (as the
    // user mends it) before the final read.
    if (lockDir) {
        fs::remove(lock);
        fs::create_directory(lock);
    }

    const auto began = std::chrono::steady_clock::now();
    std::vector<Outcome> outcomes;
    if (together) {
        outcomes = runTogether({0, 1}, changes, folder, pauseUs);
    } else {
        for (int p = 0; p < 2; ++p) outcomes.push_back(runTogether({p}, changes, folder, pauseUs).front());
    }
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - began;

    if (lockDir) fs::remove(lock);
    Reports finalReports;
    busdriver::SimulatedLine fresh;
    fresh.keepStateIn(folder, keepIn(finalReports));
    int made = 0, taken = 0, refused = 0, lost = 0, refusedButThere = 0;
    int lostOf[2] = {0, 0};
    bool read = false;
    try {
        read = fresh.open(busdriver::kDefaultInterfaceId, Variant(busdriver::kSimulatedLineDefaultParameters),
                          0x1101) == busdriver::openOk;
        for (int p = 0; p < 2 && read; ++p) {
            const Table& t = kTables[p];
            std::vector<std::vector<std::uint8_t>> entries;
            for (int e = 0; e < t.entries; ++e) entries.push_back(readEntry(fresh, t, e));
            const std::string& done = outcomes[static_cast<std::size_t>(p)].changes;
            for (int i = 0; i < static_cast<int>(done.size()); ++i) {
                const Bit b = bitOf(t, i);
                const bool there = (entries[static_cast<std::size_t>(b.entry)].at(static_cast<std::size_t>(b.byte)) &
                                    b.mask) != 0;
                ++made;
                if (done[static_cast<std::size_t>(i)] == 'T') {
                    ++taken;
                    lost += there ? 0 : 1;
                    lostOf[p] += there ? 0 : 1;
                } else {
                    ++refused;
                    refusedButThere += there ? 1 : 0;
                }
            }
        }
    } catch (const automation::AutomationError& e) {
        read = false;
        ++finalReports["final read raised " + std::to_string(e.number()) + ": " + e.description()];
    }

    std::printf("%s, %s, %s (%s): %d changes made, %d taken, %d refused, %d lost (%.2f%% of those taken; A %d, B %d)",
                lockDir ? "lockdir" : "normal", together ? "at once" : "one after the other",
                bench::fileSystem(folder).c_str(), folder.c_str(), made, taken, refused, lost,
                taken ? 100.0 * lost / taken : 0.0, lostOf[0], lostOf[1]);
    if (refusedButThere) std::printf(", %d refused but there", refusedButThere);
    if (!read) std::printf(", THE FINAL STATE COULD NOT BE READ");
    std::printf("; report lines: A %d, B %d, set-up %d, final read %d; %.2f s\n", total(outcomes[0].reports),
                total(outcomes[1].reports), total(setupReports), total(finalReports), took.count());
    const auto list = [](const char* who, const Reports& reports) {
        for (const auto& [line, count] : reports) std::printf("    %s: %d x %s\n", who, count, line.c_str());
    };
    list("set-up", setupReports);
    list(kNames[0], outcomes[0].reports);
    list(kNames[1], outcomes[1].reports);
    list("final read", finalReports);
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
    const std::string mode = argc > 1 ? argv[1] : "normal";
    if (mode != "normal" && mode != "lockdir") {
        std::fprintf(stderr, "usage: %s [normal|lockdir] [changes per program] [folder] [pause us]\n", argv[0]);
        return 2;
    }
    const int changes = argc > 2 ? std::clamp(std::atoi(argv[2]), 1, kMaxChanges) : 168;
    const fs::path parent = argc > 3 ? fs::path(argv[3]) : fs::temp_directory_path();
    const int pauseUs = argc > 4 ? std::max(std::atoi(argv[4]), 0) : 0;
    std::string pattern = (parent / "corvane-state-contention-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) {
        std::perror(pattern.c_str());
        return 2;
    }
    const fs::path scratch = pattern;
    run(mode == "lockdir", false, changes, scratch, pauseUs);
    run(mode == "lockdir", true, changes, scratch, pauseUs);
    fs::remove_all(scratch);
    return 0;
}
