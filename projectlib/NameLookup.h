// Where a name leads: the name looked up one part at a time from open folders, as the system's
// own lookup goes, so that every link on the way is seen and no part can be swapped between its
// check and its use. "." and ".." as the system takes them, at most 40 links, no name of 4096
// bytes or more; a link with an empty text names nothing (76). Each folder part is opened as a
// folder, which mounts an automount point; a link on /proc leads where the system jumps, to what
// it stands for; a link on a file system mounted nosymfollow is refused (75); a link in a sticky
// folder that the group or others may write is followed only when it is this user's or the
// folder owner's (else 70). The lookup makes and writes nothing; the file need not exist.
#pragma once

#include <optional>
#include <string>
#include <utility>

#include <sys/stat.h>
#include <unistd.h>

namespace corlink::detail {

// Closes a descriptor when it goes out of scope.
class Descriptor {
public:
    explicit Descriptor(int fd = -1) noexcept : fd_(fd) {}
    Descriptor(Descriptor&& other) noexcept : fd_(other.release()) {}
    Descriptor& operator=(Descriptor&& other) noexcept {
        if (this != &other) {
            if (fd_ >= 0) ::close(fd_);
            fd_ = other.release();
        }
        return *this;
    }
    ~Descriptor() {
        if (fd_ >= 0) ::close(fd_);
    }
    int get() const noexcept { return fd_; }
    int release() noexcept { return std::exchange(fd_, -1); }

private:
    int fd_;
};

// The open folder that holds a file, the file's name in it and, when the file exists, the file
// itself (opened as a path only, which needs no permission on it) with its status.
struct Place {
    Descriptor folder;
    bool folderOpenForReading = false;  // else as a path only: it can then be neither listed nor synced
    std::string name;
    Descriptor file;
    std::optional<struct stat> old;  // the file's status when it was looked up; none for a new file
    // The name ends in a link on /proc (an open file, a process's root) whose text does not lead
    // to the very file it stands for (the file lost its name, or the text names another mount
    // namespace's): the file is reached through the link alone, so it is written in place through it.
    bool throughProcLink = false;
};

// The file a name stands for; a name the system would not take (4096 bytes or more) is refused.
// Errors as for a failed system call (FileErrors.h).
Place resolve(const std::string& name);

}  // namespace corlink::detail
