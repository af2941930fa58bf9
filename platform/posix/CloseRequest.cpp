// The handlers of the signals that ask the process to end. A handler may run on any
// thread, between any two instructions of the program: it only stores the signal in
// lock-free atomics and writes one byte to a pipe, or, for a signal that came before, puts
// the default action back and raises the signal again, all of which POSIX allows there.
#include "engine/core/CloseRequest.h"

#include "platform/posix/CloseRequest.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cerrno>
#include <cstddef>

namespace {

constexpr std::array<int, 3> terminationSignals{SIGTERM, SIGINT, SIGHUP};

// The signal that requested the close; 0 while none has.
std::atomic<int> closeSignal{0};
// One bit per signal of terminationSignals that has come: a repeat ends the process.
std::atomic<unsigned> signalsSeen{0};
static_assert(std::atomic<int>::is_always_lock_free && std::atomic<unsigned>::is_always_lock_free,
              "a signal handler may only use these");

unsigned bitOf(int number) {
    for (std::size_t i = 0; i < terminationSignals.size(); ++i) {
        if (terminationSignals[i] == number) {
            return 1u << i;
        }
    }
    return 0;
}

// The pipe whose read end turns readable at the request; -1 without one.
std::atomic<int> wakeReadEnd{-1};
std::atomic<int> wakeWriteEnd{-1};

void restoreDefaultAction(int number) {
    struct sigaction action {};
    action.sa_handler = SIG_DFL;
    sigemptyset(&action.sa_mask);
    ::sigaction(number, &action, nullptr);
}

// The handler stays installed after the first signal, so that nothing that installs its
// own only over the default action (SDL does, unless told not to) takes a later one.
void onTerminationSignal(int number) {
    const int savedErrno = errno;
    const unsigned bit = bitOf(number);
    if ((signalsSeen.fetch_or(bit) & bit) != 0) {
        // The same request a second time (Ctrl+C again, kill again): the one who asked
        // will not wait for the way out. The signal's own action, once this handler
        // returns (the signal is blocked on this thread until then).
        restoreDefaultAction(number);
        ::raise(number);
        errno = savedErrno;
        return;
    }
    int none = 0;
    if (!closeSignal.compare_exchange_strong(none, number)) {
        // Another of the signals while leaving: a session that ends sends SIGTERM and
        // SIGHUP together, and both ask for the same way out, which is already taken.
        errno = savedErrno;
        return;
    }
    const int wake = wakeWriteEnd.load();
    if (wake >= 0) {
        const char byte = 1;
        // Nothing to do about a failure here; the atomic holds the request anyway.
        [[maybe_unused]] const ssize_t written = ::write(wake, &byte, 1);
    }
    errno = savedErrno;
}

// The wake-up pipe: close-on-exec (programs started later do not get it), and a write end
// that never blocks the handler.
void openWakePipe() {
    int ends[2];
    if (::pipe(ends) != 0) {
        return;
    }
    for (const int end : ends) {
        ::fcntl(end, F_SETFD, FD_CLOEXEC);
    }
    ::fcntl(ends[1], F_SETFL, ::fcntl(ends[1], F_GETFL) | O_NONBLOCK);
    wakeReadEnd = ends[0];
    wakeWriteEnd = ends[1];
}

} // namespace

namespace vn {

void closeOnTerminationSignals() {
    static bool installed = false;
    if (installed) {
        return;
    }
    installed = true;
    openWakePipe();

    // A write to a pipe or socket whose reader has gone (a launcher that closed the
    // standard error stream) fails with EPIPE, which every writer handles, instead of
    // ending the process midway through a save.
    ::signal(SIGPIPE, SIG_IGN);

    struct sigaction action {};
    action.sa_handler = onTerminationSignal;
    // Calls that the handler interrupts are restarted where the system can; while it runs
    // on a thread, the other two signals wait there, so that the first request is noted
    // before a second one is handled.
    action.sa_flags = SA_RESTART;
    sigemptyset(&action.sa_mask);
    for (const int number : terminationSignals) {
        sigaddset(&action.sa_mask, number);
    }
    for (const int number : terminationSignals) {
        struct sigaction inherited {};
        if (::sigaction(number, nullptr, &inherited) == 0 && inherited.sa_handler != SIG_IGN) {
            ::sigaction(number, &action, nullptr);
        }
    }
}

bool isCloseRequested() {
    return closeSignal.load() != 0;
}

std::string_view getCloseSignalName() {
    switch (closeSignal.load()) {
    case SIGTERM:
        return "SIGTERM";
    case SIGINT:
        return "SIGINT";
    case SIGHUP:
        return "SIGHUP";
    default:
        return {};
    }
}

} // namespace vn

namespace platform::posix {

int closeRequestDescriptor() {
    return wakeReadEnd.load();
}

} // namespace platform::posix
