// What the contention benchmarks share: reading a pipe or file to its end, and the file system a
// folder is on.
#pragma once

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <string>

#include <linux/magic.h>
#include <sys/vfs.h>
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

}  // namespace bench
