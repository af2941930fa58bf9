// The C library's calls that run a program in place of the calling process (the exec
// family) or start one in a new process (posix_spawn, posix_spawnp), defined again here so
// that every program the game's process starts begins with the signals of a program started
// from the shell (platform/posix/ChildSignals.h), whoever starts it. The libraries start
// theirs themselves, from threads that have the close signals blocked: SDL forks and execs
// zenity for its message boxes, libdbus forks and execs dbus-launch when no session bus is
// known, and libdbus puts the forking thread's mask back in the child just before the exec,
// past what the fork handler of the close signals can do. The engine library comes before
// the C library in the order in which the dynamic linker looks symbols up, so the calls of
// the program and of every library it loads land here; each sets the signals and calls the
// C library's own function, looked up when the engine library is loaded (a child between
// fork and exec must not look symbols up). An exec that fails, and so returns, puts the
// signals back as they were: the caller goes on as before. Before
// vn::closeOnTerminationSignals has run, each call is the C library's alone.
//
// system() and popen() start their program inside the C library, through calls that cannot
// be reached from outside it: that program inherits the calling thread's mask. No library
// of the game calls them on the way the game uses it.
#include "platform/posix/ChildSignals.h"

#include <dlfcn.h>
#include <spawn.h>
#include <unistd.h>

#include <cerrno>
#include <cstdarg>

namespace {

using Execve = int(const char*, char* const*, char* const*);
using Execvp = int(const char*, char* const*);
using Execvpe = int(const char*, char* const*, char* const*);
using Fexecve = int(int, char* const*, char* const*);
using Execveat = int(int, const char*, char* const*, char* const*, int);
using PosixSpawn = int(pid_t*, const char*, const posix_spawn_file_actions_t*,
                       const posix_spawnattr_t*, char* const*, char* const*);

template <typename Function>
Function* next(const char* name) {
    return reinterpret_cast<Function*>(::dlsym(RTLD_NEXT, name));
}

// The C library's functions, looked up as the engine library is loaded.
struct Originals {
    Execve* execve = next<Execve>("execve");
    Execvp* execvp = next<Execvp>("execvp");
    Execvpe* execvpe = next<Execvpe>("execvpe");
    Fexecve* fexecve = next<Fexecve>("fexecve");
    Execveat* execveat = next<Execveat>("execveat");
    PosixSpawn* posixSpawn = next<PosixSpawn>("posix_spawn");
    PosixSpawn* posixSpawnp = next<PosixSpawn>("posix_spawnp");
};

const Originals originals;

int missing() {
    errno = ENOSYS;
    return -1;
}

// The C library's function of that name, looked up now should a call come before the engine
// library's own start.
template <typename Function>
Function* original(Function* loaded, const char* name) {
    return loaded != nullptr ? loaded : next<Function>(name);
}

// Runs the exec with the start's signals; it returns only when the program did not start.
template <typename Exec>
int withStartSignals(Exec exec) {
    platform::posix::SignalsBefore before;
    platform::posix::useStartSignals(before);
    const int result = exec();
    platform::posix::restoreSignals(before);
    return result;
}

// The attributes to start a program with: the caller's (none: the defaults) with the start's
// signals; the caller's own when those cannot be set (before closeOnTerminationSignals).
const posix_spawnattr_t* startAttributes(const posix_spawnattr_t* given,
                                         posix_spawnattr_t& own) {
    if (given != nullptr) {
        // The C library's attributes are a plain structure that holds no resource.
        own = *given;
    } else if (::posix_spawnattr_init(&own) != 0) {
        return given;
    }
    return platform::posix::setStartSignals(own) ? &own : given;
}

int spawn(PosixSpawn* call, pid_t* pid, const char* path,
          const posix_spawn_file_actions_t* actions, const posix_spawnattr_t* attributes,
          char* const argv[], char* const envp[]) {
    if (call == nullptr) {
        return ENOSYS;
    }
    posix_spawnattr_t own;
    return call(pid, path, actions, startAttributes(attributes, own), argv, envp);
}

// argv of an execl call: the first argument and those after it up to the null pointer, and
// for execle the environment after that. On the stack, since the calls are made between
// fork and exec, where nothing may be allocated; room for more than any program is given.
struct ListedArguments {
    static constexpr int room = 1024;
    char* argv[room];
    char* const* environment = nullptr;
    bool fits = true;

    ListedArguments(const char* first, va_list arguments, bool withEnvironment) {
        int count = 0;
        argv[count++] = const_cast<char*>(first);
        for (char* next = first != nullptr ? va_arg(arguments, char*) : nullptr;;
             next = va_arg(arguments, char*)) {
            if (count == room) {
                fits = false;
                return;
            }
            argv[count++] = next;
            if (next == nullptr) {
                break;
            }
        }
        if (withEnvironment) {
            environment = va_arg(arguments, char* const*);
        }
    }
};

int tooMany() {
    errno = E2BIG;
    return -1;
}

} // namespace

extern "C" {

int execve(const char* path, char* const argv[], char* const envp[]) noexcept {
    auto* const call = original(originals.execve, "execve");
    if (call == nullptr) {
        return missing();
    }
    return withStartSignals([&] { return call(path, argv, envp); });
}

int execv(const char* path, char* const argv[]) noexcept {
    return execve(path, argv, environ);
}

int execvp(const char* file, char* const argv[]) noexcept {
    auto* const call = original(originals.execvp, "execvp");
    if (call == nullptr) {
        return missing();
    }
    return withStartSignals([&] { return call(file, argv); });
}

int execvpe(const char* file, char* const argv[], char* const envp[]) noexcept {
    auto* const call = original(originals.execvpe, "execvpe");
    if (call == nullptr) {
        return missing();
    }
    return withStartSignals([&] { return call(file, argv, envp); });
}

int fexecve(int descriptor, char* const argv[], char* const envp[]) noexcept {
    auto* const call = original(originals.fexecve, "fexecve");
    if (call == nullptr) {
        return missing();
    }
    return withStartSignals([&] { return call(descriptor, argv, envp); });
}

int execveat(int folder, const char* path, char* const argv[], char* const envp[],
             int flags) noexcept {
    auto* const call = original(originals.execveat, "execveat");
    if (call == nullptr) {
        return missing();
    }
    return withStartSignals([&] { return call(folder, path, argv, envp, flags); });
}

int execl(const char* path, const char* first, ...) noexcept {
    va_list arguments;
    va_start(arguments, first);
    const ListedArguments listed(first, arguments, false);
    va_end(arguments);
    return listed.fits ? execve(path, listed.argv, environ) : tooMany();
}

int execle(const char* path, const char* first, ...) noexcept {
    va_list arguments;
    va_start(arguments, first);
    const ListedArguments listed(first, arguments, true);
    va_end(arguments);
    return listed.fits ? execve(path, listed.argv, listed.environment) : tooMany();
}

int execlp(const char* file, const char* first, ...) noexcept {
    va_list arguments;
    va_start(arguments, first);
    const ListedArguments listed(first, arguments, false);
    va_end(arguments);
    return listed.fits ? execvp(file, listed.argv) : tooMany();
}

int posix_spawn(pid_t* pid, const char* path, const posix_spawn_file_actions_t* actions,
                const posix_spawnattr_t* attributes, char* const argv[], char* const envp[]) {
    return spawn(original(originals.posixSpawn, "posix_spawn"), pid, path, actions, attributes, argv, envp);
}

int posix_spawnp(pid_t* pid, const char* file, const posix_spawn_file_actions_t* actions,
                 const posix_spawnattr_t* attributes, char* const argv[], char* const envp[]) {
    return spawn(original(originals.posixSpawnp, "posix_spawnp"), pid, file, actions, attributes, argv, envp);
}

} // extern "C"
