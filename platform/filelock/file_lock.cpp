// The blocking wait is made in a thread of its own, which a signal breaks off at the limit: the
// system offers no flock with a time limit. Only that thread ever gets the signal, and it has
// ended when lockExclusive returns.
#include "file_lock.h"

#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <csignal>
#include <mutex>
#include <thread>

#include <pthread.h>

namespace filelock {

namespace {

// The signal that breaks a waiter's flock off: its handler does nothing, and it is installed
// without SA_RESTART, so that the flock returns EINTR.
int breakSignal() {
    static const int number = [] {
        const int signal = SIGRTMIN + 4;
        struct sigaction action {};
        action.sa_handler = [](int) {};
        sigemptyset(&action.sa_mask);
        ::sigaction(signal, &action, nullptr);
        return signal;
    }();
    return number;
}

}  // namespace

Outcome lockExclusive(int fd, std::chrono::milliseconds limit, FlockCall flock) {
    for (;;) {
        if (flock(fd, LOCK_EX | LOCK_NB) == 0) return {Lock::Held};
        if (errno == EINTR) continue;
        if (errno != EWOULDBLOCK) return {Lock::NoLocks, errno};
        break;
    }
    if (limit <= std::chrono::milliseconds::zero()) return {Lock::Busy};
    const auto deadline = std::chrono::steady_clock::now() + limit;
    const int signal = breakSignal();

    std::mutex mutex;
    std::condition_variable ended;
    std::atomic<bool> stop = false;
    bool done = false;
    int result = -1, error = 0;
    std::thread waiter([&] {
        sigset_t set;
        sigemptyset(&set);
        sigaddset(&set, signal);
        ::pthread_sigmask(SIG_UNBLOCK, &set, nullptr);
        int r = -1, err = EWOULDBLOCK;
        while (!stop) {
            r = flock(fd, LOCK_EX);
            err = r == 0 ? 0 : errno;
            if (err != EINTR) break;
            err = EWOULDBLOCK;
        }
        const std::lock_guard lock(mutex);
        done = true;
        result = r;
        error = err;
        ended.notify_one();
    });
    {
        std::unique_lock lock(mutex);
        if (!ended.wait_until(lock, deadline, [&] { return done; })) {
            stop = true;
            // Again until it has ended: a signal that comes just before the flock breaks nothing off.
            while (!ended.wait_for(lock, std::chrono::milliseconds(1), [&] { return done; })) {
                ::pthread_kill(waiter.native_handle(), signal);
            }
        }
    }
    waiter.join();
    if (result == 0) return {Lock::Held};  // had at the limit after all
    if (error == EWOULDBLOCK) return {Lock::Busy};
    return {Lock::NoLocks, error};
}

}  // namespace filelock
