// The cost of a project save: one project file, sized for the gateway models, saved again and
// again under a name with the given number of folders, relative to a scratch folder. Prints the
// time per save (the median of the rounds). A program that prints figures, not a test.
//   corvane_save_bench [saves per round] [folders] [rounds]
#include "corlink/clsOrvekDali.h"
#include "gateway_limits.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <unistd.h>

int main(int argc, char** argv) {
    namespace fs = std::filesystem;
    const int saves = argc > 1 ? std::max(std::atoi(argv[1]), 1) : 1000;
    const int folders = argc > 2 ? std::max(std::atoi(argv[2]), 0) : 1;
    const int rounds = argc > 3 ? std::max(std::atoi(argv[3]), 1) : 5;

    const fs::path scratch = fs::temp_directory_path() / ("corvane-save-bench-" + std::to_string(::getpid()));
    std::string name;
    for (int i = 1; i <= folders; ++i) name += "f" + std::to_string(i) + "/";
    fs::create_directories(scratch / name);
    name += "house.dal";
    fs::current_path(scratch);

    corlink::clsOrvekDali project;
    corlink::test::size(project);
    for (std::int16_t i = 0; i < 64; ++i) project.letDaliGruppeName(i, "Ballast " + std::to_string(i + 1));
    project.SaveProjektData(name);

    std::vector<double> perSave;
    for (int r = 0; r < rounds; ++r) {
        const auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < saves; ++i) project.SaveProjektData(name);
        const std::chrono::duration<double, std::micro> took = std::chrono::steady_clock::now() - start;
        perSave.push_back(took.count() / saves);
    }
    std::sort(perSave.begin(), perSave.end());
    std::printf("%d folders, %ju bytes: %.1f us per save (median of %d rounds of %d saves)\n", folders,
                static_cast<std::uintmax_t>(fs::file_size(name)), perSave[perSave.size() / 2], rounds, saves);
    fs::current_path("/");
    fs::remove_all(scratch);
    return 0;
}
