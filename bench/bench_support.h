// What the contention benchmarks share: programs started at once in processes of their own, reading
// a pipe or file to its end, and the file system a folder is on.
#pragma once

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include <linux/magic.h>
#include <sys/vfs.h>
#include <sys/wait.h>
#include <unistd.h>

namespace bench {

inline std::string readAll(int fd) {
    std::string bytes;
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        bytes.append(buffer, static_cast<std::size_t>(n));
    }
    return bytes;
}

inline std::string fileSystem(const std::filesystem::path& folder) {
    struct statfs st {};
    if (::statfs(folder.c_str(), &st) != 0) return "unknown";
    switch (static_cast<unsigned long>(st.f_type)) {
    case EXT4_SUPER_MAGIC: return "ext4";
    case TMPFS_MAGIC: return "tmpfs";
    case BTRFS_SUPER_MAGIC: return "btrfs";
    case XFS_SUPER_MAGIC: return "xfs";
    case OVERLAYFS_SUPER_MAGIC: return "overlayfs";
    default: {
        char hex[32];
        std::snprintf(hex, sizeof hex, "0x%lx", static_cast<unsigned long>(st.f_type));
        return hex;
    }
    }
}

// What programs started together handed back: each one's text, in order, whether any ended early,
// and the time from their start to the end of the last.
struct Together {
    std::vector<std::string> texts;
    bool failed = false;
    double seconds = 0;
};

// Runs each program in a child process of its own. A program sets itself up, calls ready() (which
// returns once every program is ready, so that they start at once) and returns its text.
inline Together runTogether(const std::vector<std::function<std::string(const std::function<void()>& ready)>>& programs) {
    int ready[2], start[2];
    if (::pipe(ready) != 0 || ::pipe(start) != 0) {
        std::perror("pipe");
        std::exit(2);
    }
    std::fflush(stdout);
    std::vector<std::pair<pid_t, int>> children;  // each with the pipe of its text
    for (const auto& program : programs) {
        int out[2];
        if (::pipe(out) != 0) {
            std::perror("pipe");
            std::exit(2);
        }
        const pid_t pid = ::fork();
        if (pid == 0) {
            ::close(ready[0]), ::close(start[1]), ::close(out[0]);
            for (const auto& child : children) ::close(child.second);
            const std::string text = program([&] {
                char go = 1;
                if (::write(ready[1], &go, 1) != 1) std::_Exit(2);
                ::close(ready[1]);
                while (::read(start[0], &go, 1) < 0 && errno == EINTR) {
                }
            });
            if (::write(out[1], text.data(), text.size()) != static_cast<ssize_t>(text.size())) std::_Exit(2);
            std::_Exit(0);
        }
        ::close(out[1]);
        children.emplace_back(pid, out[0]);
    }
    ::close(ready[1]), ::close(start[0]);
    for (std::size_t p = 0; p < programs.size(); ++p) {
        char byte;
        if (::read(ready[0], &byte, 1) != 1) break;  // a program that ended before it was ready
    }
    const auto began = std::chrono::steady_clock::now();
    ::close(start[1]);
    Together together;
    for (const auto& [pid, pipe] : children) {
        together.texts.push_back(readAll(pipe));
        ::close(pipe);
        int status = 0;
        ::waitpid(pid, &status, 0);
        together.failed = together.failed || !WIFEXITED(status) || WEXITSTATUS(status) != 0;
    }
    together.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
    ::close(ready[0]);
    return together;
}

}  // namespace bench
