// The lock by which programs that share a file take turns with it: an exclusive flock, waited for
// in turn and with a limit.
#pragma once

#include <chrono>

#include <sys/file.h>

namespace filelock {

enum class Lock {
    Held,     // this open file holds the lock
    Busy,     // another holds it still at the limit
    NoLocks,  // the file system takes no locks (ENOLCK, EOPNOTSUPP, ...), or the call failed: see error
};

struct Outcome {
    Lock lock;
    int error = 0;  // NoLocks: the system's error
};

using FlockCall = int (*)(int fd, int operation);

// Takes the exclusive lock on an open file. While another holds it, the wait is a blocking one:
// the system wakes the waiter the moment the lock is free, so one that polls cannot overtake it;
// at `limit` the wait is broken off. A limit of 0 does not wait. `flock` is the call used (tests
// replace it).
Outcome lockExclusive(int fd, std::chrono::milliseconds limit, FlockCall flock = ::flock);

}  // namespace filelock
