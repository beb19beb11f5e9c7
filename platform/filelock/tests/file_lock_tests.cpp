#include "file_lock.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <thread>

#include <fcntl.h>
#include <unistd.h>

using namespace std::chrono_literals;
using filelock::Lock;

namespace {

int noLocks(int, int) {
    errno = ENOLCK;
    return -1;
}

}  // namespace

// Another open of the file holds the lock: released before the limit, the waiter has it at once;
// held past it, the wait ends at the limit; without locks, nothing is waited for.
TEST(FileLock, AWaiterHasTheLockWhenItIsFreedAndGivesUpAtTheLimit) {
    char name[] = "/tmp/filelock-XXXXXX";
    const int file = ::mkstemp(name);
    ASSERT_GE(file, 0);
    const struct {
        const char* what;
        std::chrono::milliseconds heldFor, limit;
        filelock::FlockCall call;
        Lock lock;
        int error;
        std::chrono::milliseconds atLeast, below;
    } cases[] = {
        {"free", 0ms, 1000ms, ::flock, Lock::Held, 0, 0ms, 500ms},
        {"freed while waiting", 300ms, 5000ms, ::flock, Lock::Held, 0, 300ms, 1500ms},
        {"held past the limit", 3000ms, 400ms, ::flock, Lock::Busy, 0, 400ms, 1500ms},
        {"held, no wait", 3000ms, 0ms, ::flock, Lock::Busy, 0, 0ms, 500ms},
        {"no locks", 3000ms, 1000ms, &noLocks, Lock::NoLocks, ENOLCK, 0ms, 500ms},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const int holder = ::open(name, O_RDONLY), waiter = ::open(name, O_RDONLY);
        if (c.heldFor > 0ms) {
            ASSERT_EQ(::flock(holder, LOCK_EX), 0);
        }
        std::thread release([&] {
            std::this_thread::sleep_for(std::min(c.heldFor, 300ms));
            if (c.heldFor <= 300ms) ::flock(holder, LOCK_UN);
        });
        const auto start = std::chrono::steady_clock::now();
        const filelock::Outcome got = filelock::lockExclusive(waiter, c.limit, c.call);
        const auto took = std::chrono::steady_clock::now() - start;
        release.join();
        EXPECT_EQ(got.lock, c.lock);
        EXPECT_EQ(got.error, c.error);
        EXPECT_GE(took, c.atLeast);
        EXPECT_LT(took, c.below);
        // The lock is the waiter's, not the holder's.
        if (c.lock == Lock::Held) {
            EXPECT_NE(::flock(holder, LOCK_EX | LOCK_NB), 0);
        }
        ::close(holder);
        ::close(waiter);
    }
    ::close(file);
    ::unlink(name);
}
