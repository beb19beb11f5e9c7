// Whole files read and replaced without trusting what other users may put under their names.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include <sys/types.h>

namespace corlink::detail {

// Where a name led when a file was read or written: the folder that holds the file and its name
// there, and the file itself. A file is known again under another name that reaches the same
// place (a linked folder, "..") or the same file (a hard link); a name that reads the same but
// leads elsewhere is another file.
struct FileIdentity {
    dev_t folderDevice = 0;
    ino_t folderInode = 0;
    std::string name;
    dev_t device = 0;  // the file's; 0 and 0 where none was there
    ino_t inode = 0;
};

// What a caller last read from a file or wrote to it.
struct KnownFile {
    FileIdentity where;
    std::string bytes;
};

// A save's view of the file it replaces.
struct Replacing {
    // What the caller last read or wrote; none: whatever the file holds is replaced. It is
    // compared only where the name leads to its place or its file.
    const KnownFile* known = nullptr;
    // Where the file holds other bytes: what it holds, up to foundLimit bytes (none where they
    // cannot be read or are more), and where it is.
    std::size_t foundLimit = SIZE_MAX;
    std::optional<std::string> found;
    FileIdentity at;
    // Where the new bytes took the name: the file that holds them now, set as soon as they did,
    // also where a later step (the folder's sync) fails.
    std::optional<FileIdentity> written;
};

// The first bytes of a regular file (a symbolic link to one is followed), at most limit + 1 of
// them. A FIFO, socket, device or folder is refused with 75 without blocking and without being
// read; 52 no name or one with a NUL byte, 53 / 76 the file or its folder is missing, 70 no
// permission, 75 a failed read.
std::string ReadRegularFile(const std::string& name, std::size_t limit);

// Makes the regular file of this name hold the bytes, so that it holds its old bytes or the new
// ones whole, and stays what it was: owner, group, other names, ACL, extended attributes and
// permission bits. A new file is made as the system makes any (0666 less the umask).
//
// The bytes go to a temporary file beside it that is this user's alone until it is complete and
// has become what the old file was, and that then takes the file's name; where it cannot become
// that (another user's file, a group this user is not in, several names, attributes that cannot
// be copied) or take the name (a sticky folder, a file mounted on its own), or where no file may
// be made beside it, the file itself is written, and given its old bytes back on a failure.
//
// The name is looked up one part at a time, where the system's lookup goes: an automount point
// on the way is mounted, a link on /proc leads to what it stands for (a process's root or working
// folder, an open file, which is then written in place unless its text names that very file),
// and a link on a file system mounted nosymfollow is refused. A symbolic link is followed to the
// file it names, which need not exist, so the link stays; but a link in a sticky folder that the
// group or others may write is followed only when it is this user's or the folder owner's,
// wherever it is met: in the name's folders, at its end or in the text of another link. This is
// stricter than the kernel's guard against links planted in shared folders, which judges only
// the link a name ends in, and only in folders the world may write: the system follows a
// colleague's folder link in /tmp even with fs.protected_symlinks 1.
//
// Errors, with the old file kept: 52 no name or one with a NUL byte, 70 no permission (a file
// with no write bit, for root too, or one this user may not write; a link refused), 76 a missing
// folder (or a link with an empty text), 61 a full disk, 75 anything else (a folder, FIFO, socket
// or device under the name, a name of 4096 bytes or more, a link on a nosymfollow mount, a failed
// write or sync). A failed sync of the folder after the new file took the name gives 75 (61) as
// well: the file holds the new bytes, but may not after a power cut.
//
// Where the caller knows the file (what it last read from it or wrote to it, Replacing), an
// existing file is replaced only while it holds those bytes: they are compared before anything
// is made or written, and again right before the new file takes the name or the file is written
// in place, under the lock of the file under the name that every save takes for this last
// comparison and the replacement, so that no other save lands between them. The lock is waited
// for in turn, up to fileCalls().lockWait, then 75 with nothing written; where the file system
// takes no locks, the save goes on without it. Where the file holds other bytes, nothing is
// saved or left behind, and the result is false with them in Replacing::found. A file removed
// meanwhile is saved anew.
bool ReplaceFile(const std::string& name, const std::string& bytes, Replacing* replacing = nullptr);

// Where a name leads now, as a save looks it up; nothing where it cannot be looked up.
std::optional<FileIdentity> Identify(const std::string& name) noexcept;

}  // namespace corlink::detail
