// A stand-in for the programs that the game's libraries start and that stay: installed under
// their names on the game's PATH, it appends "NAME PID" to the file named by
// LINGERING_RECORD and stays until a signal ends it, with the signals it was given as they
// were. Called as zenity, it is a box that waits for the player. Called as dbus-launch, it
// does what the real one does when libdbus starts it: a process of its own stays behind (the
// bus), with its standard streams let go, and the program itself ends at once.
#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>

namespace {

void record(const char* name) {
    const char* file = std::getenv("LINGERING_RECORD");
    if (file == nullptr) {
        return;
    }
    const int handle = ::open(file, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (handle < 0) {
        return;
    }
    const std::string line = std::string(name) + " " + std::to_string(::getpid()) + "\n";
    [[maybe_unused]] const ssize_t written = ::write(handle, line.data(), line.size());
    ::close(handle);
}

[[noreturn]] void stay() {
    for (;;) {
        ::pause();
    }
}

} // namespace

int main(int, char** argv) {
    const char* slash = std::strrchr(argv[0], '/');
    const char* name = slash != nullptr ? slash + 1 : argv[0];
    if (std::strcmp(name, "dbus-launch") != 0) {
        record(name);
        stay();
    }
    const pid_t behind = ::fork();
    if (behind != 0) {
        return behind > 0 ? 0 : 1;
    }
    const int nothing = ::open("/dev/null", O_RDWR);
    for (const int stream : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) {
        ::dup2(nothing, stream);
    }
    record(name);
    stay();
}
