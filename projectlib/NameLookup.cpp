// The lookup of a name, part by part, as the system's own lookup goes (NameLookup.h).
#include "NameLookup.h"

#include "FileCalls.h"
#include "FileErrors.h"
#include "automation_error.h"

#include <cerrno>
#include <climits>
#include <cstring>
#include <string_view>
#include <vector>

#include <fcntl.h>
#include <sys/statfs.h>

namespace corlink::detail {

namespace {

// The text of a link opened as a path only. An empty text names nothing, as for the system.
std::string linkText(int link) {
    std::string text(256, '\0');
    for (;;) {
        const ssize_t n = fileCalls().readlinkat(link, "", text.data(), text.size());
        if (n < 0) failErrno(errno);
        if (n == 0) failErrno(ENOENT);
        if (static_cast<std::size_t>(n) < text.size()) {
            text.resize(static_cast<std::size_t>(n));
            return text;
        }
        text.resize(2 * text.size());
    }
}

// Puts the parts of a path on the stack of parts still to look up, its first part on top. A path
// that ends in "/" ends in ".": it names a folder.
void pushParts(std::vector<std::string>& parts, std::string_view path) {
    if (path.ends_with('/')) parts.emplace_back(".");
    for (std::size_t end = path.size(); end > 0;) {
        const std::size_t slash = path.rfind('/', end - 1);
        const std::size_t begin = slash == std::string_view::npos ? 0 : slash + 1;
        if (begin < end) parts.emplace_back(path.substr(begin, end - begin));
        end = slash == std::string_view::npos ? 0 : slash;
    }
}

// Opens the root folder, where an absolute path starts, as a path only.
Descriptor openRoot() {
    Descriptor root(::open("/", O_PATH | O_DIRECTORY | O_CLOEXEC));
    if (root.get() < 0) failErrno(errno);
    return root;
}

// Where a name leads: the folder that holds the file, opened for reading where this user may
// read it (else as a path only), the file's name in it and, when it exists, the file.
Place placeIn(int folder, std::string name, Descriptor file, std::optional<struct stat> old) {
    Place place;
    int fd = ::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    place.folderOpenForReading = fd >= 0;
    if (fd < 0 && errno == EACCES) fd = ::openat(folder, ".", O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) failErrno(errno);
    place.folder = Descriptor(fd);
    place.name = std::move(name);
    place.file = std::move(file);
    place.old = old;
    return place;
}

// How the file system that holds a link treats it.
enum class LinkKind {
    Text,     // a link to the path it holds
    Jump,     // on /proc: it stands for an object (a process's root, working folder, open file)
    Refused,  // on a file system mounted nosymfollow
};

LinkKind kindOf(int link) {
    constexpr unsigned long kNoSymFollow = 0x2000;  // ST_NOSYMFOLLOW, which the C library may not name
    constexpr long kProc = 0x9fa0;                  // PROC_SUPER_MAGIC
    struct statfs where {};
    if (::fstatfs(link, &where) != 0) failErrno(errno);
    if (where.f_flags & kNoSymFollow) return LinkKind::Refused;
    return where.f_type == kProc ? LinkKind::Jump : LinkKind::Text;
}

Place walk(Descriptor folder, std::string_view name, int links);

// The file that a link on /proc at the end of a name stands for, which the system jumps to. Where
// the link's text names that very file, it is saved through the folder the text names; else the
// file is written in place through the link (a regular file that lost its name, or that the text
// names in another mount namespace), and anything else is refused. Nothing is put where the text
// points unless that is the file.
Place jumpTo(int folder, const std::string& part, int link, int links) {
    Descriptor object(fileCalls().openat(folder, part.c_str(), O_PATH | O_CLOEXEC, 0));
    if (object.get() < 0) failErrno(errno);
    struct stat st {};
    if (::fstat(object.get(), &st) != 0) failErrno(errno);
    const std::string text = linkText(link);
    if (text.starts_with('/')) {
        try {
            Place named = walk(openRoot(), text, links);
            if (named.old && named.old->st_dev == st.st_dev && named.old->st_ino == st.st_ino) return named;
        } catch (const automation::AutomationError&) {
            // the text leads nowhere, or nowhere this user may go: the file is written through the link
        }
    }
    Place place = placeIn(folder, part, std::move(object), st);
    place.throughProcLink = true;
    return place;
}

// The file a name stands for, looked up one part at a time from open folders as the system's
// own lookup does ("." and ".." included, at most 40 links), so that every link met on the way
// is seen: in the name's folders, at its end and in the texts of links. A link is followed to
// the file it names, which need not exist yet at the end of the name, so that a save replaces
// that file and the link stays. Where the system's lookup does more than read a link's text, it
// is let do so: a link on /proc is followed by the system, a link on a file system mounted
// nosymfollow is refused with 75, and every folder part is asked for as a folder, which mounts an
// automount point on the way. A link in a sticky folder that the group or others may write is
// followed only when it belongs to this user or to the folder's owner; any other is refused with
// 70 before anything is made or written. This is stricter than the kernel's guard against links
// planted in shared folders, which judges only the link at the end of a name, in folders the
// world may write, and only where the machine turns it on.
Place walk(Descriptor folder, std::string_view name, int links) {
    constexpr int kMaxLinks = 40;    // as the system's own path lookup
    std::vector<std::string> parts;  // still to look up, the next one last
    pushParts(parts, name);
    for (;;) {
        const std::string part = std::move(parts.back());
        parts.pop_back();
        const bool last = parts.empty();
        // A name that ends in a folder ("x/", "x/.", "x/..") names no file.
        if (last && (part == "." || part == "..")) fail(automation::errPathFileAccess);
        if (part == ".") continue;
        // The part asked for as a folder, which mounts an automount point there.
        const auto openFolder = [&](int follow) {
            const int flags = O_PATH | O_DIRECTORY | follow | O_CLOEXEC;
            return Descriptor(fileCalls().openat(folder.get(), part.c_str(), flags, 0));
        };
        if (!last) {
            Descriptor next = openFolder(O_NOFOLLOW);
            if (next.get() >= 0) {
                folder = std::move(next);
                continue;
            }
            if (errno != ENOTDIR) failErrno(errno);  // not a folder: a link, or a file, looked up as a path only
        }
        Descriptor file(fileCalls().openat(folder.get(), part.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC, 0));
        if (file.get() < 0) {
            if (errno != ENOENT || !last) failErrno(errno);
            return placeIn(folder.get(), part, Descriptor(), std::nullopt);  // a new file
        }
        struct stat st {};
        if (::fstat(file.get(), &st) != 0) failErrno(errno);
        if (S_ISLNK(st.st_mode)) {
            if (++links > kMaxLinks) failErrno(ELOOP);
            switch (kindOf(file.get())) {
            case LinkKind::Refused: failErrno(ELOOP);
            case LinkKind::Jump:
                if (last) return jumpTo(folder.get(), part, file.get(), links);
                file = openFolder(0);  // followed by the system
                if (file.get() < 0) failErrno(errno);
                folder = std::move(file);
                continue;
            case LinkKind::Text: break;
            }
            struct stat in {};
            if (::fstatat(folder.get(), "", &in, AT_EMPTY_PATH) != 0) failErrno(errno);
            const bool shared = (in.st_mode & S_ISVTX) && (in.st_mode & (S_IWGRP | S_IWOTH));
            if (shared && st.st_uid != ::geteuid() && st.st_uid != in.st_uid) fail(automation::errPermissionDenied);
            // Its text is looked up from the link's folder, or from the root.
            const std::string text = linkText(file.get());
            if (text.starts_with('/')) folder = openRoot();
            pushParts(parts, text);
            continue;
        }
        if (last) return placeIn(folder.get(), part, std::move(file), st);
        if (!S_ISDIR(st.st_mode)) failErrno(ENOTDIR);
        folder = std::move(file);  // a folder made under the name meanwhile
    }
}

}  // namespace

// The file a name stands for; a name the system would not take (4096 bytes or more) is refused.
Place resolve(const std::string& name) {
    if (std::strlen(name.c_str()) >= PATH_MAX) failErrno(ENAMETOOLONG);
    return walk(name.starts_with('/') ? openRoot() : Descriptor(AT_FDCWD), name, 0);
}

}  // namespace corlink::detail
