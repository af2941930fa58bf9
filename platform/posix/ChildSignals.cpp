#include "platform/posix/ChildSignals.h"

#include <pthread.h>

#include <atomic>
#include <cerrno>
#include <cstddef>
#include <iterator>

namespace {

// The signals whose actions vn::closeOnTerminationSignals changes, in the order of
// SignalsBefore::actions.
constexpr int childSignals[] = {SIGTERM, SIGINT, SIGHUP, SIGPIPE};
static_assert(std::size(childSignals) ==
              sizeof(platform::posix::SignalsBefore::actions) / sizeof(struct sigaction));

// Written once, before any other thread starts (and again in a forked child that takes the
// close signals anew, which has one thread then); read in children between fork and exec.
std::atomic<bool> startRecorded{false};
sigset_t startMask;
sigset_t startIgnored;

} // namespace

namespace platform::posix {

void recordStartSignals(const sigset_t& mask, const sigset_t& ignored) {
    startMask = mask;
    startIgnored = ignored;
    startRecorded.store(true, std::memory_order_release);
}

void useStartSignals(SignalsBefore& before) {
    before.changed = false;
    if (!startRecorded.load(std::memory_order_acquire)) {
        return;
    }
    const int savedErrno = errno;
    // The actions first: once the mask lets a signal through, it must find the start's
    // action, never the handler of the process that forked.
    for (std::size_t i = 0; i < std::size(childSignals); ++i) {
        struct sigaction action {};
        action.sa_handler = sigismember(&startIgnored, childSignals[i]) == 1 ? SIG_IGN : SIG_DFL;
        sigemptyset(&action.sa_mask);
        ::sigaction(childSignals[i], &action, &before.actions[i]);
    }
    ::pthread_sigmask(SIG_SETMASK, &startMask, &before.mask);
    before.changed = true;
    errno = savedErrno;
}

void restoreSignals(const SignalsBefore& before) {
    if (!before.changed) {
        return;
    }
    const int savedErrno = errno;
    ::pthread_sigmask(SIG_SETMASK, &before.mask, nullptr);
    for (std::size_t i = 0; i < std::size(childSignals); ++i) {
        ::sigaction(childSignals[i], &before.actions[i], nullptr);
    }
    errno = savedErrno;
}

bool setStartSignals(posix_spawnattr_t& attributes) {
    if (!startRecorded.load(std::memory_order_acquire)) {
        return false;
    }
    short flags = 0;
    if (::posix_spawnattr_getflags(&attributes, &flags) != 0) {
        return false;
    }
    // Signals the caller asked to start at their default actions stay so.
    sigset_t defaults;
    sigemptyset(&defaults);
    if ((flags & POSIX_SPAWN_SETSIGDEF) != 0 &&
        ::posix_spawnattr_getsigdefault(&attributes, &defaults) != 0) {
        return false;
    }
    for (const int number : childSignals) {
        if (sigismember(&startIgnored, number) != 1) {
            sigaddset(&defaults, number);
        }
    }
    return ::posix_spawnattr_setsigmask(&attributes, &startMask) == 0 &&
           ::posix_spawnattr_setsigdefault(&attributes, &defaults) == 0 &&
           ::posix_spawnattr_setflags(
               &attributes, static_cast<short>(flags | POSIX_SPAWN_SETSIGMASK |
                                               POSIX_SPAWN_SETSIGDEF)) == 0;
}

} // namespace platform::posix
