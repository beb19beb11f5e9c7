// Reading a regular file whole, and replacing one so that it holds its old bytes or the new ones
// and stays what it was. The name is looked up, and every step after works, on open folders and
// files (the *at calls), so that nobody can swap a name for a link between a check and its use.
#include "SafeFile.h"

#include "FileCalls.h"
#include "FileErrors.h"
#include "NameLookup.h"
#include "automation_error.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <optional>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include <dirent.h>
#include <sys/random.h>

namespace corlink::detail {

FileCalls& fileCalls() {
    static FileCalls calls;
    return calls;
}

namespace {

// ---- Temporary files and locks ----

// The hidden names of a target's temporary files: a short prefix derived from the target's name
// (so that a name of any legal length can be saved), by which the leftovers of killed saves are
// found; earlier versions used the prefix alone as the one temporary of every save.
std::string temporaryPrefix(const std::string& target) {
    std::uint64_t hash = 0xcbf29ce484222325;  // FNV-1a, 64 bits
    for (const unsigned char c : target) hash = (hash ^ c) * 0x100000001b3;
    char name[24];
    std::snprintf(name, sizeof name, ".~dal%016llx", static_cast<unsigned long long>(hash));
    return name;
}

// A temporary file name of its own for one save: the prefix and 16 random hex digits, so that
// nobody can create the file before the save does.
std::string temporaryFor(const std::string& target) {
    std::uint64_t suffix = 0;
    for (;;) {
        const ssize_t n = ::getrandom(&suffix, sizeof suffix, 0);
        if (n == static_cast<ssize_t>(sizeof suffix)) break;
        if (n < 0 && errno != EINTR) failErrno(errno);
    }
    char name[24];
    std::snprintf(name, sizeof name, "%016llx", static_cast<unsigned long long>(suffix));
    return temporaryPrefix(target) + name;
}

enum class Lock { Held, Busy, None };

// An exclusive lock, without waiting. None where the file system has no locks (ENOLCK, EOPNOTSUPP,
// ENOSYS, EINVAL) or the lock fails otherwise: the file is then written without one.
Lock tryLock(int fd) {
    for (;;) {
        if (fileCalls().flock(fd, LOCK_EX | LOCK_NB) == 0) return Lock::Held;
        if (errno == EINTR) continue;
        return errno == EWOULDBLOCK ? Lock::Busy : Lock::None;
    }
}

// Removes what saves of the target killed before their rename left behind: its temporaries that
// are regular files of this user and that no running save holds locked (a file this user may
// write but not read is opened for writing). Only where locks exist: without them a running
// save's file cannot be told from a killed one's.
void removeLeftovers(const Place& place) {
    if (!place.folderOpenForReading) return;
    const int folder = place.folder.get();
    const int listing = ::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    const std::unique_ptr<DIR, int (*)(DIR*)> dir(listing >= 0 ? ::fdopendir(listing) : nullptr, ::closedir);
    if (!dir) {
        if (listing >= 0) ::close(listing);
        return;
    }
    const std::string prefix = temporaryPrefix(place.name);
    while (const dirent* entry = ::readdir(dir.get())) {
        const char* name = entry->d_name;
        if (std::string_view(name).substr(0, prefix.size()) != prefix) continue;
        constexpr int kFlags = O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
        int fd = ::openat(folder, name, O_RDONLY | kFlags);
        if (fd < 0 && errno == EACCES) fd = ::openat(folder, name, O_WRONLY | kFlags);
        const Descriptor file(fd);
        struct stat held {};
        if (file.get() < 0 || ::fstat(file.get(), &held) != 0 || !S_ISREG(held.st_mode) || held.st_uid != ::geteuid() ||
            tryLock(file.get()) != Lock::Held) {
            continue;
        }
        // The name may have been taken by a save that finished meanwhile.
        struct stat named {};
        if (::fstatat(folder, name, &named, AT_SYMLINK_NOFOLLOW) == 0 && named.st_dev == held.st_dev &&
            named.st_ino == held.st_ino) {
            ::unlinkat(folder, name, 0);
        }
    }
}

// Reads the file from its first byte to its end; the error number of a failed read, else 0.
int readFromStart(int fd, std::string& bytes) {
    bytes.clear();
    for (char chunk[65536];;) {
        const ssize_t n = ::pread(fd, chunk, sizeof chunk, static_cast<off_t>(bytes.size()));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return errno;
        if (n == 0) return 0;
        bytes.append(chunk, static_cast<std::size_t>(n));
    }
}

// Writes the bytes from the file's first byte on; the error number of a failed write, else 0.
int writeFromStart(int fd, const std::string& bytes) {
    for (std::size_t done = 0; done < bytes.size();) {
        const ssize_t n = ::pwrite(fd, bytes.data() + done, bytes.size() - done, static_cast<off_t>(done));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return n < 0 ? errno : EIO;
        done += static_cast<std::size_t>(n);
    }
    return 0;
}

// ---- What the old file was ----

// A file's extended attributes (its ACL is one of them) by name: none where the file system keeps
// none; nullopt where they cannot be read.
using Attributes = std::map<std::string, std::string>;

template <class Get>
bool readAll(std::string& into, Get get) {
    for (;;) {
        const ssize_t size = get(nullptr, 0);
        if (size < 0) return false;
        into.resize(static_cast<std::size_t>(size));
        if (size == 0) return true;
        const ssize_t n = get(into.data(), into.size());
        if (n >= 0) {
            into.resize(static_cast<std::size_t>(n));
            return true;
        }
        if (errno != ERANGE) return false;  // grown meanwhile: asked again
    }
}

template <class List, class Get>
std::optional<Attributes> attributesOf(List list, Get get) {
    std::string names;
    if (!readAll(names, list)) {
        if (errno == ENOTSUP) return Attributes{};
        return std::nullopt;
    }
    Attributes attributes;
    for (std::size_t at = 0; at < names.size();) {
        const std::string name(names.c_str() + at);
        at += name.size() + 1;
        if (!readAll(attributes[name], [&](char* value, std::size_t size) { return get(name.c_str(), value, size); })) {
            return std::nullopt;
        }
    }
    return attributes;
}

// Gives the temporary the old file's ACL and extended attributes and takes away those it got
// from its folder that the old file has not. False where this cannot be done.
bool copyAttributes(int fd, int oldFile) {
    // The old file is open as a path only, which the calls by descriptor do not take.
    const std::string old = "/proc/self/fd/" + std::to_string(oldFile);
    const auto from = attributesOf([&](char* to, std::size_t size) { return ::listxattr(old.c_str(), to, size); },
                                   [&](const char* name, char* to, std::size_t size) {
                                       return ::getxattr(old.c_str(), name, to, size);
                                   });
    const auto now = attributesOf([fd](char* to, std::size_t size) { return ::flistxattr(fd, to, size); },
                                  [fd](const char* name, char* to, std::size_t size) {
                                      return ::fgetxattr(fd, name, to, size);
                                  });
    if (!from || !now) return false;
    for (const auto& [name, value] : *now) {
        if (!from->contains(name) && ::fremovexattr(fd, name.c_str()) != 0) return false;
    }
    for (const auto& [name, value] : *from) {
        const auto had = now->find(name);
        if ((had == now->end() || had->second != value) &&
            fileCalls().fsetxattr(fd, name.c_str(), value.data(), value.size(), 0) != 0) {
            return false;
        }
    }
    return true;
}

// Gives the complete temporary what the old file was: its owner and group where this process
// may give them, its ACL and extended attributes, and its permission bits last. False where the
// temporary is not all that then. A refused call is no failure where the file system shows the
// temporary as the old file anyway (one that shows every file with one owner and mode).
bool becomeWhatTheOldWas(int fd, const Place& place) {
    const struct stat& old = *place.old;
    struct stat now {};
    if (::fstat(fd, &now) != 0) return false;
    if (now.st_uid != old.st_uid || now.st_gid != old.st_gid) {
        fileCalls().fchown(fd, now.st_uid != old.st_uid ? old.st_uid : static_cast<uid_t>(-1),
                           now.st_gid != old.st_gid ? old.st_gid : static_cast<gid_t>(-1));
    }
    if (!copyAttributes(fd, place.file.get())) return false;
    fileCalls().fchmod(fd, old.st_mode & 07777);
    if (::fstat(fd, &now) != 0) return false;
    return now.st_uid == old.st_uid && now.st_gid == old.st_gid && (now.st_mode & 07777) == (old.st_mode & 07777);
}

// ---- What the file holds now ----

// Opens the file under the place's name, neither following a link (but the link on /proc the
// name is) nor blocking on a FIFO swapped in.
Descriptor openNamed(const Place& place, int access) {
    const int follow = place.throughProcLink ? 0 : O_NOFOLLOW;
    return Descriptor(fileCalls().openat(place.folder.get(), place.name.c_str(),
                                         access | follow | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0));
}

// The bytes a save may replace: those the caller last read from the file or wrote to it. Where
// the file holds others, what it holds is noted in *found (none where it cannot be read).
struct Expectation {
    const std::string* bytes = nullptr;  // none: whatever the file holds
    std::optional<std::string>* found = nullptr;

    // now: what the file holds, nullptr where it cannot be read.
    bool holds(const std::string* now) const {
        if (!bytes || (now && *now == *bytes)) return true;
        if (found) *found = now ? std::optional<std::string>(*now) : std::nullopt;
        return false;
    }
};

// Whether the file under the place's name holds the expected bytes now; a file removed meanwhile
// holds nothing that a save could lose.
bool stillHolds(const Place& place, const Expectation& expected) {
    if (!expected.bytes) return true;
    const Descriptor file = openNamed(place, O_RDONLY);
    if (file.get() < 0 && errno == ENOENT) return true;
    std::string now;
    struct stat st {};
    const bool read =
        file.get() >= 0 && ::fstat(file.get(), &st) == 0 && S_ISREG(st.st_mode) && readFromStart(file.get(), now) == 0;
    return expected.holds(read ? &now : nullptr);
}

// ---- The two ways of saving ----

// The outcome of a save through a temporary file.
enum class Through {
    Saved,
    TakenAway,  // another save took the temporary for a killed one's leftover: start again
    InPlace,    // no file may be made beside the target, or none can become or replace it
    Changed,    // the target no longer holds the bytes expected: nothing is saved
};

// Writes the bytes to a new temporary file beside the target, then puts that in the target's
// place, so that the old file stays whole until the new one is.
Through saveThroughTemporary(const Place& place, const std::string& bytes, const Expectation& expected) {
    // First, so that a save killed at once leaves no second stray.
    removeLeftovers(place);
    const int folder = place.folder.get();
    const std::string temp = temporaryFor(place.name);
    // The temporary of an existing file is this user's alone until it is what that file was.
    const Descriptor file(fileCalls().openat(folder, temp.c_str(),
                                             O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC,
                                             place.old ? 0600 : 0666));
    if (file.get() < 0) {
        if (errno == EACCES || errno == EPERM) return Through::InPlace;
        if (errno == EEXIST) return Through::TakenAway;  // a name drawn twice
        failErrno(errno);
    }
    const int fd = file.get();
    // The name is this save's alone.
    const auto drop = [&] { ::unlinkat(folder, temp.c_str(), 0); };
    const auto abandon = [&](int err) {
        drop();
        failErrno(err);
    };
    // The lock, held until the rename, tells this save from a killed one.
    if (tryLock(fd) == Lock::Busy) {
        drop();  // another save is removing it
        return Through::TakenAway;
    }
    if (const int err = writeFromStart(fd, bytes)) abandon(err);
    if (fileCalls().fsync(fd) != 0) abandon(errno);
    if (place.old && !becomeWhatTheOldWas(fd, place)) {
        drop();
        return Through::InPlace;
    }
    // As late as can be: what another saved under the name meanwhile is not replaced unasked.
    if (!stillHolds(place, expected)) {
        drop();
        return Through::Changed;
    }
    if (fileCalls().renameat(folder, temp.c_str(), folder, place.name.c_str()) != 0) {
        const int err = errno;
        struct stat held {};
        // Removed by a save that took it for a killed one's (where locks lock nothing).
        if (err == ENOENT && ::fstat(fd, &held) == 0 && held.st_nlink == 0) return Through::TakenAway;
        drop();
        // A sticky folder keeps another user's file from being replaced; a file mounted on its
        // own, or across file systems, cannot be.
        if (err == EACCES || err == EPERM || err == EBUSY || err == EXDEV) return Through::InPlace;
        failErrno(err);
    }
    return Through::Saved;
}

// Makes the rename last through a power cut. A folder that could not be opened for it, or whose
// file system cannot sync folders, is left as it is; a failed sync is reported, as the new file
// may then not be the one found after a power cut.
void syncFolder(const Place& place) {
    if (place.folderOpenForReading && fileCalls().fsync(place.folder.get()) != 0 && errno != EINVAL) failErrno(errno);
}

// Writes the bytes over the existing file itself, from its first byte, and cuts it to their
// length. The old bytes are kept and written back when this fails part-way, so that the file
// holds the old project or the new one. False, with nothing written, where the old bytes are
// not the ones expected.
bool writeInPlace(const Place& place, const std::string& bytes, const Expectation& expected) {
    // Neither a link (but the link on /proc the name is) nor another file that took the name since
    // it was looked up is written.
    const Descriptor file = openNamed(place, O_RDWR);
    if (file.get() < 0) failErrno(errno);
    const int fd = file.get();
    struct stat held {};
    if (::fstat(fd, &held) != 0) failErrno(errno);
    if (!S_ISREG(held.st_mode) || held.st_dev != place.old->st_dev || held.st_ino != place.old->st_ino) {
        fail(automation::errPathFileAccess);
    }
    // Another save of the file in place is waited for.
    const auto deadline = std::chrono::steady_clock::now() + fileCalls().lockWait;
    while (tryLock(fd) == Lock::Busy) {
        if (std::chrono::steady_clock::now() >= deadline) failErrno(EWOULDBLOCK);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    std::string before;
    if (const int err = readFromStart(fd, before)) failErrno(err);
    if (!expected.holds(&before)) return false;
    // The error number of the first failing step, 0 when the file holds the bytes.
    const auto put = [fd](const std::string& b) -> int {
        if (const int err = writeFromStart(fd, b)) return err;
        if (::ftruncate(fd, static_cast<off_t>(b.size())) != 0 || fileCalls().fsync(fd) != 0) return errno;
        return 0;
    };
    if (const int err = put(bytes)) {
        put(before);
        failErrno(err);
    }
    return true;
}

}  // namespace

bool ReplaceFile(const std::string& name, const std::string& bytes, const std::string* expected,
                 std::optional<std::string>* found) {
    // The system takes a name up to its first NUL byte: that would be another file.
    if (name.empty() || name.find('\0') != std::string::npos) fail(automation::errBadFileName);
    const Place place = resolve(name);
    const Expectation expectation{expected, found};
    if (place.old) {
        if (!S_ISREG(place.old->st_mode)) fail(automation::errPathFileAccess);  // a folder, FIFO, socket or device
        // A write-protected file stays: one with no write bit whoever saves (root too), else one
        // this user may not write.
        if ((place.old->st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0) fail(automation::errPermissionDenied);
        const int follow = place.throughProcLink ? 0 : AT_SYMLINK_NOFOLLOW;
        if (::faccessat(place.folder.get(), place.name.c_str(), W_OK, follow) != 0) failErrno(errno);
        // Before anything is made or written.
        if (!stillHolds(place, expectation)) return false;
        // A new file would take one of its names only, or none of the file's own.
        if (place.old->st_nlink > 1 || place.throughProcLink) return writeInPlace(place, bytes, expectation);
    }
    const auto deadline = std::chrono::steady_clock::now() + fileCalls().lockWait;
    for (;;) {
        switch (saveThroughTemporary(place, bytes, expectation)) {
        case Through::Saved: syncFolder(place); return true;
        case Through::Changed: return false;
        case Through::InPlace:
            if (!place.old) failErrno(EACCES);
            return writeInPlace(place, bytes, expectation);
        case Through::TakenAway:
            if (std::chrono::steady_clock::now() >= deadline) failErrno(EWOULDBLOCK);
            break;
        }
    }
}

std::string ReadRegularFile(const std::string& name, std::size_t limit) {
    if (name.empty()) fail(automation::errBadFileName);
    // The name first, so that nothing but a regular file is ever opened (opening a FIFO would
    // wait for a writer, a terminal could become the program's), then the file that was opened,
    // since the name may have changed in between.
    const auto failName = [&](int err) {
        if (err == ENOENT) raiseMissing(name);
        failErrno(err);
    };
    struct stat st {};
    if (::stat(name.c_str(), &st) != 0) failName(errno);
    if (!S_ISREG(st.st_mode)) fail(automation::errPathFileAccess);
    Descriptor file(::open(name.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (file.get() < 0) failName(errno);
    if (::fstat(file.get(), &st) != 0) failErrno(errno);
    if (!S_ISREG(st.st_mode)) fail(automation::errPathFileAccess);

    const std::size_t wanted = limit == SIZE_MAX ? limit : limit + 1;
    // Room for one byte more than the file holds now, where the end is seen.
    std::string bytes(std::min(wanted, static_cast<std::size_t>(std::max<off_t>(st.st_size, 0)) + 1), '\0');
    std::size_t done = 0;
    for (;;) {
        if (done == bytes.size()) {
            if (done == wanted) break;
            bytes.resize(std::min(wanted, std::max<std::size_t>(2 * done, 4096)));  // the file has grown
        }
        const ssize_t n = ::read(file.get(), bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) failErrno(errno);
        if (n == 0) break;
        done += static_cast<std::size_t>(n);
    }
    bytes.resize(done);
    return bytes;
}

}  // namespace corlink::detail
