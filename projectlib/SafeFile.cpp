// Reading a regular file whole, and replacing one so that it holds its old bytes or the new ones
// and stays what it was. The name is looked up, and every step after works, on open folders and
// files (the *at calls), so that nobody can swap a name for a link between a check and its use.
#include "SafeFile.h"

#include "FileCalls.h"
#include "FileErrors.h"
#include "NameLookup.h"
#include "automation_error.h"
#include "file_lock.h"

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

// A name the system takes whole: not empty, and without a NUL byte (the system would take it up to
// that byte, which names another file).
bool wholeName(const std::string& name) { return !name.empty() && name.find('\0') == std::string::npos; }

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

// Whether the lock on a file is had at once; a file system without locks (ENOLCK, EOPNOTSUPP,
// ENOSYS, EINVAL) has none to have.
filelock::Lock tryLock(int fd) { return filelock::lockExclusive(fd, std::chrono::milliseconds::zero(), fileCalls().flock).lock; }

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
            tryLock(file.get()) != filelock::Lock::Held) {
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

// Reads the file from its first byte to its end, or to limit + 1 bytes; the error number of a
// failed read, else 0.
int readFromStart(int fd, std::string& bytes, std::size_t limit = SIZE_MAX) {
    bytes.clear();
    for (char chunk[65536];;) {
        // Up to limit + 1 bytes in all (the loop ends once it has more than limit).
        const std::size_t left = limit - bytes.size();
        const std::size_t wanted = left >= sizeof chunk ? sizeof chunk : left + 1;
        const ssize_t n = ::pread(fd, chunk, wanted, static_cast<off_t>(bytes.size()));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return errno;
        if (n == 0) return 0;
        bytes.append(chunk, static_cast<std::size_t>(n));
        if (bytes.size() > limit) return 0;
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

// Whether the open regular file holds these bytes: one of another size does not, and is not
// read; else at most its size and one byte more are read, compared as they come. None where it
// cannot be read.
std::optional<bool> sameBytes(int fd, const struct stat& st, const std::string& bytes) {
    if (st.st_size != static_cast<off_t>(bytes.size())) return false;
    char chunk[65536];
    for (std::size_t at = 0;;) {
        const std::size_t wanted = std::min(sizeof chunk, bytes.size() + 1 - at);
        const ssize_t n = ::pread(fd, chunk, wanted, static_cast<off_t>(at));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return std::nullopt;
        const auto got = static_cast<std::size_t>(n);
        if (got == 0) return at == bytes.size();
        if (got > bytes.size() - at || std::memcmp(chunk, bytes.data() + at, got) != 0) return false;
        at += got;
    }
}

// The bytes a save may replace: those the caller last read from the file or wrote to it.
struct Expectation {
    const std::string* bytes = nullptr;  // none: whatever the file holds
    Replacing* replacing = nullptr;      // where what the file holds instead is noted

    // Whether the open file (none: it could not be opened) holds the expected bytes. Where it
    // does not, what it holds is noted, up to the caller's limit.
    bool heldBy(int fd) const {
        if (!bytes) return true;
        struct stat st {};
        const bool regular = fd >= 0 && ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
        if (regular && sameBytes(fd, st, *bytes).value_or(false)) return true;
        if (replacing) {
            replacing->found.reset();
            const std::size_t limit = replacing->foundLimit;
            std::string now;
            if (regular && static_cast<std::uint64_t>(st.st_size) <= limit && readFromStart(fd, now, limit) == 0 &&
                now.size() <= limit) {
                replacing->found = std::move(now);
            }
        }
        return false;
    }
};

// Whether the file under the place's name holds the expected bytes now; a file removed meanwhile
// holds nothing that a save could lose.
bool stillHolds(const Place& place, const Expectation& expected) {
    if (!expected.bytes) return true;
    const Descriptor file = openNamed(place, O_RDONLY);
    if (file.get() < 0 && errno == ENOENT) return true;
    return expected.heldBy(file.get());
}

// Whether the place's name leads to this file (its status) now.
bool namesIt(const Place& place, const struct stat& held) {
    struct stat named {};
    const int follow = place.throughProcLink ? 0 : AT_SYMLINK_NOFOLLOW;
    return ::fstatat(place.folder.get(), place.name.c_str(), &named, follow) == 0 && named.st_dev == held.st_dev &&
           named.st_ino == held.st_ino;
}

// Takes the lock on an open file that every save of it takes for its last comparison and its
// replacement, waiting in turn until the deadline (then 75). False where the file system takes no
// locks: the save goes on without one.
bool lockUntil(int fd, std::chrono::steady_clock::time_point deadline) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    switch (filelock::lockExclusive(fd, std::max(left, std::chrono::milliseconds::zero()), fileCalls().flock).lock) {
    case filelock::Lock::Held: return true;
    case filelock::Lock::Busy: failErrno(EWOULDBLOCK);
    case filelock::Lock::NoLocks: break;
    }
    return false;
}

// The file under the place's name, locked (where the file system takes locks): the file that
// holds the name once the lock is had, as another save may have put its own there meanwhile.
// Nothing where no file is there; a descriptor of -1 where the file cannot be opened, which
// counts as changed.
std::optional<Descriptor> lockNamed(const Place& place, std::chrono::steady_clock::time_point deadline) {
    for (;;) {
        Descriptor file = openNamed(place, O_RDONLY);
        if (file.get() < 0 && errno == EACCES) file = openNamed(place, O_WRONLY);
        if (file.get() < 0) {
            if (errno == ENOENT) return std::nullopt;
            return file;
        }
        struct stat st {};
        if (::fstat(file.get(), &st) != 0 || !S_ISREG(st.st_mode)) return file;
        if (!lockUntil(file.get(), deadline) || namesIt(place, st)) return file;
    }
}

// The same place with another file in it.
FileIdentity withFile(FileIdentity identity, const struct stat* file) {
    identity.device = file ? file->st_dev : 0;
    identity.inode = file ? file->st_ino : 0;
    return identity;
}

// What a name leads to: its place, and the file there (none for a new file).
FileIdentity identityOf(const Place& place, const struct stat* file) {
    FileIdentity identity;
    struct stat folder {};
    if (::fstat(place.folder.get(), &folder) == 0) {
        identity.folderDevice = folder.st_dev;
        identity.folderInode = folder.st_ino;
    }
    identity.name = place.name;
    return withFile(std::move(identity), file);
}

// Whether a file known from an earlier read or save is the one a name leads to now: the same
// place, or the same file under another name.
bool leadsTo(const FileIdentity& known, const FileIdentity& now) {
    const bool samePlace = !known.name.empty() && known.name == now.name && known.folderDevice == now.folderDevice &&
                           known.folderInode == now.folderInode;
    const bool sameFile = (now.device != 0 || now.inode != 0) && known.device == now.device && known.inode == now.inode;
    return samePlace || sameFile;
}

// ---- The two ways of saving ----

// The outcome of a way of saving.
enum class Through {
    Saved,
    TakenAway,  // another save took the temporary for a killed one's leftover: start again
    InPlace,    // no file may be made beside the target, or none can become or replace it
    Changed,    // the target no longer holds the bytes expected: nothing is saved
    Moved,      // another file took the name while the one to be written in place was waited for
};

// Writes the bytes to a new temporary file beside the target, then puts that in the target's
// place, so that the old file stays whole until the new one is. *made: the new file.
Through saveThroughTemporary(const Place& place, const std::string& bytes, const Expectation& expected,
                             std::chrono::steady_clock::time_point deadline, struct stat* made) {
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
    if (tryLock(fd) == filelock::Lock::Busy) {
        drop();  // another save is removing it
        return Through::TakenAway;
    }
    if (const int err = writeFromStart(fd, bytes)) abandon(err);
    if (fileCalls().fsync(fd) != 0) abandon(errno);
    if (place.old && !becomeWhatTheOldWas(fd, place)) {
        drop();
        return Through::InPlace;
    }
    // The last comparison and the rename under the lock of the file they replace, so that no
    // other save lands between them (nor between another's).
    std::optional<Descriptor> held;
    try {
        held = lockNamed(place, deadline);
    } catch (...) {
        drop();
        throw;
    }
    if (held && !expected.heldBy(held->get())) {
        drop();
        return Through::Changed;
    }
    if (::fstat(fd, made) != 0) abandon(errno);
    if (fileCalls().renameat(folder, temp.c_str(), folder, place.name.c_str()) != 0) {
        const int err = errno;
        struct stat gone {};
        // Removed by a save that took it for a killed one's (where locks lock nothing).
        if (err == ENOENT && ::fstat(fd, &gone) == 0 && gone.st_nlink == 0) return Through::TakenAway;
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
// length, under the lock that every save of the file takes. The old bytes are written back when
// this fails part-way, so that the file holds the old project or the new one. Changed, with
// nothing written, where the old bytes are not the ones expected.
Through writeInPlace(const Place& place, const std::string& bytes, const Expectation& expected,
                     std::chrono::steady_clock::time_point deadline) {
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
    if (lockUntil(fd, deadline) && !namesIt(place, held)) return Through::Moved;
    if (!expected.heldBy(fd)) return Through::Changed;
    // What to write back on a failure: the bytes just compared, else the file's own.
    std::string own;
    if (!expected.bytes) {
        if (const int err = readFromStart(fd, own)) failErrno(err);
    }
    const std::string& before = expected.bytes ? *expected.bytes : own;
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
    if (expected.replacing) expected.replacing->written = withFile(expected.replacing->at, &held);
    return Through::Saved;
}

// One look-up of the name and a save to where it leads.
Through replaceOnce(const std::string& name, const std::string& bytes, Replacing* replacing,
                    std::chrono::steady_clock::time_point deadline) {
    const Place place = resolve(name);
    const FileIdentity here = identityOf(place, place.old ? &*place.old : nullptr);
    const KnownFile* known = replacing ? replacing->known : nullptr;
    const Expectation expectation{known && leadsTo(known->where, here) ? &known->bytes : nullptr, replacing};
    if (replacing) replacing->at = here;
    if (place.old) {
        if (!S_ISREG(place.old->st_mode)) fail(automation::errPathFileAccess);  // a folder, FIFO, socket or device
        // A write-protected file stays: one with no write bit whoever saves (root too), else one
        // this user may not write.
        if ((place.old->st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0) fail(automation::errPermissionDenied);
        const int follow = place.throughProcLink ? 0 : AT_SYMLINK_NOFOLLOW;
        if (::faccessat(place.folder.get(), place.name.c_str(), W_OK, follow) != 0) failErrno(errno);
        // Before anything is made or written.
        if (!stillHolds(place, expectation)) return Through::Changed;
        // A new file would take one of its names only, or none of the file's own.
        if (place.old->st_nlink > 1 || place.throughProcLink) return writeInPlace(place, bytes, expectation, deadline);
    }
    for (;;) {
        struct stat made {};
        switch (saveThroughTemporary(place, bytes, expectation, deadline, &made)) {
        case Through::Saved:
            if (replacing) replacing->written = withFile(replacing->at, &made);
            syncFolder(place);
            return Through::Saved;
        case Through::Changed: return Through::Changed;
        case Through::InPlace:
            if (!place.old) failErrno(EACCES);
            return writeInPlace(place, bytes, expectation, deadline);
        case Through::TakenAway:
        case Through::Moved:
            if (std::chrono::steady_clock::now() >= deadline) failErrno(EWOULDBLOCK);
            break;
        }
    }
}

}  // namespace

bool ReplaceFile(const std::string& name, const std::string& bytes, Replacing* replacing) {
    if (!wholeName(name)) fail(automation::errBadFileName);
    if (replacing) replacing->written.reset();
    // How long the save waits for other saves of the file, in all.
    const auto deadline = std::chrono::steady_clock::now() + fileCalls().lockWait;
    for (;;) {
        switch (replaceOnce(name, bytes, replacing, deadline)) {
        case Through::Saved: return true;
        case Through::Changed: return false;
        default:  // the name leads to another file now: looked up again
            if (std::chrono::steady_clock::now() >= deadline) failErrno(EWOULDBLOCK);
        }
    }
}

std::optional<FileIdentity> Identify(const std::string& name) noexcept {
    try {
        if (!wholeName(name)) return std::nullopt;
        const Place place = resolve(name);
        return identityOf(place, place.old ? &*place.old : nullptr);
    } catch (...) {
        return std::nullopt;
    }
}

std::string ReadRegularFile(const std::string& name, std::size_t limit) {
    if (!wholeName(name)) fail(automation::errBadFileName);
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
