// The signals that ask the process to end. They are blocked on every thread of the process
// (each thread starts with the mask of the one that made it, and the main thread blocks them
// before any other starts) and taken one at a time by a thread of their own, which waits for
// them: in the order the system received them, and when two came while it was waking, the
// lower-numbered first (SIGHUP before SIGINT before SIGTERM). A thread that unblocks them
// anyway gets them through the handler, which does the same. Taking a signal only stores
// it in lock-free atomics and writes one byte to a pipe, or, for one that came before, puts
// the default action back and raises the signal again, all of which POSIX allows in a
// handler.
//
// A child of fork is a process of its own, for which none of this holds: it starts with the
// signals as this process was started with them (ChildSignals.h), and takes the close
// signals itself only when it calls closeOnTerminationSignals in turn.
#include "engine/core/CloseRequest.h"

#include "platform/posix/ChildSignals.h"
#include "platform/posix/CloseRequest.h"

#include <fcntl.h>
#include <pthread.h>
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
// One bit per signal of terminationSignals that a person sends and may send again to insist
// (Ctrl+C, kill) and that has come: a repeat of one of them ends the process.
std::atomic<unsigned> signalsSeen{0};
static_assert(std::atomic<int>::is_always_lock_free && std::atomic<unsigned>::is_always_lock_free,
              "a signal handler may only use these");

// The bit of a signal whose repeat ends the process; 0 for one that never does. A terminal
// that closes sends SIGHUP twice as a rule (the shell passes the hang-up on to its jobs, and
// the system sends its own when the shell has gone), and a logout may add more: however
// often it comes, a hang-up takes the normal way out.
unsigned repeatBitOf(int number) {
    if (number == SIGHUP) {
        return 0;
    }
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

// Where a signal is taken: in the handler (the signal blocked on its thread until the
// handler returns) or by the waiting thread (the signal blocked there for good).
enum class TakenIn { handler, waiter };

void take(int number, TakenIn where) {
    const unsigned bit = repeatBitOf(number);
    if (bit != 0 && (signalsSeen.fetch_or(bit) & bit) != 0) {
        // The same request a second time (Ctrl+C again, kill again): the one who asked
        // will not wait for the way out. The signal's own action: at once on the waiting
        // thread, once unblocked there; once the handler returns.
        restoreDefaultAction(number);
        if (where == TakenIn::waiter) {
            sigset_t one;
            sigemptyset(&one);
            sigaddset(&one, number);
            ::pthread_sigmask(SIG_UNBLOCK, &one, nullptr);
        }
        ::raise(number);
        return;
    }
    int none = 0;
    if (!closeSignal.compare_exchange_strong(none, number)) {
        // Another of the signals while leaving: a session that ends sends SIGTERM and
        // SIGHUP together, and both ask for the same way out, which is already taken.
        return;
    }
    const int wake = wakeWriteEnd.load();
    if (wake >= 0) {
        const char byte = 1;
        // Nothing to do about a failure here; the atomic holds the request anyway.
        [[maybe_unused]] const ssize_t written = ::write(wake, &byte, 1);
    }
}

// The handler stays installed after the first signal, so that nothing that installs its
// own only over the default action (SDL does, unless told not to) takes a later one on a
// thread that unblocked them.
void onTerminationSignal(int number) {
    const int savedErrno = errno;
    take(number, TakenIn::handler);
    errno = savedErrno;
}

// The signals this process takes (those it was not started ignoring).
sigset_t takenSignals;

void* waitForSignals(void*) {
    for (;;) {
        int number = 0;
        if (::sigwait(&takenSignals, &number) == 0) {
            take(number, TakenIn::waiter);
        }
    }
    return nullptr;
}

// The waiting thread, detached: it lives as long as the process. False when the system gave
// none; the handler then takes the signals wherever they land.
bool startWaiter() {
    pthread_attr_t attributes;
    if (::pthread_attr_init(&attributes) != 0) {
        return false;
    }
    ::pthread_attr_setdetachstate(&attributes, PTHREAD_CREATE_DETACHED);
    pthread_t waiter;
    const bool started = ::pthread_create(&waiter, &attributes, waitForSignals, nullptr) == 0;
    ::pthread_attr_destroy(&attributes);
    return started;
}

// Whether closeOnTerminationSignals has run in this process.
bool installed = false;
// Whether forgetInChild is registered: once for the process and the children it forks,
// which inherit the registration.
bool forkHandlerRegistered = false;

// Run in the child of every fork (from any thread, by the game or a library), before fork
// returns there. The child has one thread, not the one that takes the signals: left
// blocked, a close signal would wait there for ever, and a child that unblocks one would
// take it with the handler, which writes into the pipe it shares with this process and so
// tells the parent that a close was requested. So the child gets the start's signals (the
// actions first, so that none finds the handler once unblocked), lets go of the pipe and
// holds no request: a babysitter that never runs another program ends at SIGTERM as a
// program started from the shell does. Async-signal-safe throughout.
void forgetInChild() {
    platform::posix::SignalsBefore before;
    platform::posix::useStartSignals(before);
    const int readEnd = wakeReadEnd.exchange(-1);
    const int writeEnd = wakeWriteEnd.exchange(-1);
    for (const int end : {readEnd, writeEnd}) {
        if (end >= 0) {
            ::close(end);
        }
    }
    closeSignal = 0;
    signalsSeen = 0;
    installed = false;
}

// The signals the program was started ignoring (under nohup, SIGHUP), of those this file
// changes, and the mask it was started with: what its children are to start with.
void recordStart(const sigset_t& mask) {
    sigset_t ignored;
    sigemptyset(&ignored);
    for (const int number : {SIGTERM, SIGINT, SIGHUP, SIGPIPE}) {
        struct sigaction inherited {};
        if (::sigaction(number, nullptr, &inherited) == 0 && inherited.sa_handler == SIG_IGN) {
            sigaddset(&ignored, number);
        }
    }
    platform::posix::recordStartSignals(mask, ignored);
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
    if (installed) {
        return;
    }
    installed = true;
    sigset_t mask;
    ::pthread_sigmask(SIG_BLOCK, nullptr, &mask);
    recordStart(mask);
    if (!forkHandlerRegistered) {
        forkHandlerRegistered = ::pthread_atfork(nullptr, nullptr, forgetInChild) == 0;
    }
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
    sigemptyset(&takenSignals);
    for (const int number : terminationSignals) {
        struct sigaction inherited {};
        if (::sigaction(number, nullptr, &inherited) == 0 && inherited.sa_handler != SIG_IGN) {
            ::sigaction(number, &action, nullptr);
            sigaddset(&takenSignals, number);
        }
    }
    // Blocked here, and so on every thread started from now on, the waiter first.
    sigset_t previous;
    ::pthread_sigmask(SIG_BLOCK, &takenSignals, &previous);
    if (!startWaiter()) {
        ::pthread_sigmask(SIG_SETMASK, &previous, nullptr);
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
