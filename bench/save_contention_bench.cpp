// Lost saves under contention: a number of programs save one project file again and again at
// once, each save with bytes of its own (a ballast name "ID:<program>-<n>;"). Every other's save
// that is found is replaced with the holder's consent (FileChangedElsewhere answers Replace). The
// rename of each save is watched: under a lock of the bench's own, the save under the name is
// noted, then renamed over. A save then replaced either what its program believed was there (its
// own last save, or what it was asked about) or a save that nobody saw. Prints one line for one
// program alone (the reference: nothing can be lost) and one for all of them at once.
// A program that prints figures, not a test.
//   corvane_save_contention_bench [programs] [saves per program] [scratch folder's parent]
#include "FileCalls.h"
#include "automation_error.h"
#include "bench_support.h"
#include "corlink/clsOrvekDali.h"
#include "gateway_limits.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <numeric>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

const std::string kNone = "(none)";

// The save's id in a file's bytes ("ID:2-17"), kNone where the file is missing or holds none.
std::string idIn(int folder, const char* name) {
    const int fd = ::openat(folder, name, O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return kNone;
    const std::string bytes = bench::readAll(fd);
    ::close(fd);
    const std::size_t at = bytes.find("ID:");
    const std::size_t end = at == std::string::npos ? at : bytes.find(';', at);
    return end == std::string::npos ? kNone : bytes.substr(at, end - at);
}

std::string idOf(int program, int save) { return "ID:" + std::to_string(program) + "-" + std::to_string(save); }

// The watched rename: what it replaces, noted under the bench's lock so that no other program's
// rename comes between the look and the rename.
int benchLock = -1;
int (*systemRename)(int, const char*, int, const char*) = nullptr;
std::optional<std::string> replaced;

int watchedRename(int fromFolder, const char* from, int toFolder, const char* to) {
    while (::flock(benchLock, LOCK_EX) != 0 && errno == EINTR) {
    }
    const std::string before = idIn(toFolder, to);
    const int result = systemRename(fromFolder, from, toFolder, to);
    const int err = errno;
    if (result == 0) replaced = before;
    ::flock(benchLock, LOCK_UN);
    errno = err;
    return result;
}

// The holder: agrees to every replacement and notes the save it agreed to replace.
struct Holder : corlink::clsOrvekDaliEvents {
    std::string file;
    bool asked = false;
    std::string agreed;
    std::vector<std::int16_t> openErrors;

    void FileChangedElsewhere(const std::string&, bool& Replace) override {
        Replace = true;
        asked = true;
        agreed = idIn(AT_FDCWD, file.c_str());
    }
    void InterfaceError(std::int16_t code) override { openErrors.push_back(code); }
};

struct Counts {
    long done = 0, notAsked = 0, unseen = 0, yes = 0, newer = 0, no = 0, unwatched = 0;
    std::map<std::int32_t, long> errors;

    std::string text() const {
        std::ostringstream out;
        out << done << ' ' << notAsked << ' ' << unseen << ' ' << yes << ' ' << newer << ' ' << no << ' '
            << unwatched;
        for (const auto& [number, count] : errors) out << ' ' << number << ' ' << count;
        return out.str();
    }
    void add(const std::string& text) {
        std::istringstream in(text);
        Counts c;
        in >> c.done >> c.notAsked >> c.unseen >> c.yes >> c.newer >> c.no >> c.unwatched;
        std::int32_t number;
        long count;
        while (in >> number >> count) errors[number] += count;
        done += c.done, notAsked += c.notAsked, unseen += c.unseen, yes += c.yes, newer += c.newer, no += c.no;
        unwatched += c.unwatched;
    }
};

// One program's saves, once every program is ready.
Counts savesOf(int program, int saves, const fs::path& file, const fs::path& lockFile,
               const std::function<void()>& ready) {
    Counts counts;
    benchLock = ::open(lockFile.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (benchLock < 0) {
        std::perror("bench lock");
        std::exit(2);
    }
    systemRename = corlink::detail::fileCalls().renameat;
    corlink::detail::fileCalls().renameat = watchedRename;

    corlink::clsOrvekDali project;
    corlink::test::size(project);
    Holder holder;
    holder.file = file.string();
    project.setEventSink(&holder);
    project.OpenProjektData(holder.file);
    if (!holder.openErrors.empty()) {
        std::fprintf(stderr, "program %d: open failed with %d\n", program, holder.openErrors.front());
        std::exit(2);
    }
    std::string believed = idIn(AT_FDCWD, holder.file.c_str());  // nobody saves before the start
    ready();

    for (int n = 1; n <= saves; ++n) {
        const std::string id = idOf(program, n);
        project.letDaliGruppeName(0, id + ";");
        holder.asked = false;
        replaced.reset();
        try {
            if (!project.SaveProjektData(holder.file)) {
                ++counts.no;
                continue;
            }
        } catch (const automation::AutomationError& e) {
            ++counts.errors[e.number()];
            continue;
        }
        ++counts.done;
        if (!replaced) {
            ++counts.unwatched;  // no rename: saved in place, or the file was gone
        } else if (holder.asked) {
            ++counts.yes;
            if (*replaced != holder.agreed) ++counts.newer;
        } else {
            ++counts.notAsked;
            if (*replaced != believed) ++counts.unseen;
        }
        believed = id;
    }
    return counts;
}

std::string percent(long part, long whole) {
    if (whole == 0) return "-";
    char text[32];
    std::snprintf(text, sizeof text, "%.2f%%", 100.0 * static_cast<double>(part) / static_cast<double>(whole));
    return text;
}

// One configuration: `programs` programs at once on a fresh file in `folder`.
void run(int programs, int saves, const fs::path& folder, const std::string& where) {
    const fs::path file = folder / ("house-" + std::to_string(programs) + ".dal");
    {
        corlink::clsOrvekDali project;
        corlink::test::size(project);
        for (std::int16_t i = 0; i < 64; ++i) project.letDaliGruppeName(i, "Ballast " + std::to_string(i + 1));
        project.letDaliGruppeName(0, idOf(0, 0) + ";");
        project.SaveProjektData(file.string());
    }
    std::vector<std::function<std::string(const std::function<void()>&)>> each;
    for (int p = 1; p <= programs; ++p) {
        each.push_back([&, p](const std::function<void()>& ready) {
            return savesOf(p, saves, file, folder / "bench.lock", ready).text();
        });
    }
    const bench::Together together = bench::runTogether(each);
    Counts all;
    for (const std::string& text : together.texts) all.add(text);
    const bool failed = together.failed;

    std::string errors = std::to_string(std::accumulate(all.errors.begin(), all.errors.end(), 0L,
                                                        [](long sum, const auto& e) { return sum + e.second; }));
    if (!all.errors.empty()) {
        errors += " (";
        for (const auto& [number, count] : all.errors)
            errors += (errors.back() == '(' ? "" : ", ") + std::to_string(number) + ": " + std::to_string(count);
        errors += ")";
    }
    std::printf("%d program%s x %d saves, %s: %ld saves done in %.2f s; not asked %ld, of those %ld replaced a save "
                "they had not seen (%s); answered Yes %ld, of those %ld replaced a newer save than the one agreed to "
                "(%s); failed with an error %s; answered No %ld",
                programs, programs == 1 ? "" : "s", saves, where.c_str(), all.done, together.seconds, all.notAsked,
                all.unseen, percent(all.unseen, all.notAsked).c_str(), all.yes, all.newer,
                percent(all.newer, all.yes).c_str(), errors.c_str(), all.no);
    if (all.unwatched) std::printf("; saved without a rename %ld", all.unwatched);
    if (failed) std::printf("; A PROGRAM ENDED EARLY");
    std::printf("\n");
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
    const int programs = argc > 1 ? std::max(std::atoi(argv[1]), 1) : 2;
    const int saves = argc > 2 ? std::max(std::atoi(argv[2]), 1) : 1000;
    const fs::path parent = argc > 3 ? fs::path(argv[3]) : fs::temp_directory_path();
    std::string pattern = (parent / "corvane-save-contention-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) {
        std::perror(pattern.c_str());
        return 2;
    }
    const fs::path scratch = pattern;
    const std::string where = bench::fileSystem(scratch) + " (" + scratch.string() + ")";
    run(1, saves, scratch, where);
    if (programs > 1) run(programs, saves, scratch, where);
    fs::remove_all(scratch);
    return 0;
}
