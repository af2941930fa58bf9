#pragma once

#include "engine/core/Vector.h"

#include <cstddef>
#include <functional>
#include <random>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

struct GLFWwindow;
struct GLFWmonitor;
struct utsname;

namespace vn {

class Core;

// Process start-up: stores the game name (the caption of every message box) and
// initialises the windowing library; failing that, a fatal error box.
void initialize(std::string gameName);
// Terminates the windowing library.
void deinitialize();

[[nodiscard]] const std::string& getGameName();

// Where a function behaves differently on the two systems, its comment says what each
// does; the Linux definitions are in platform/linux, the macOS ones in platform/macos (on
// the Cocoa calls of platform/macos/Cocoa.h), the shared POSIX ones in platform/posix.

// The folder of the game's data files, ending with a separator. Linux: "Assets/" beside
// the program when there is one, else "Assets/" below the working folder. macOS: the
// application bundle's resource folder ("<bundle>/Contents/Resources/"). Fixed for the
// process at the first call. Any thread.
[[nodiscard]] const std::string& getAssetsPath();

// base + folder + file, where base is the user's data folder without a trailing slash.
// Linux: $XDG_DATA_HOME, or ~/.local/share, held for the process once known. macOS: the
// user's Application Support folder (~/Library/Application Support), asked at every
// call. Creates base + folder, with any missing parents, at every call; a failure is not
// reported (the caller's file operation fails later). folder and file begin with a
// slash: getWritablePath("/Glimmerfall", "/Stats"). Paths are UTF-8. Any thread (the
// menu's loader thread reads the settings and the progress through it).
[[nodiscard]] std::string getWritablePath(const std::string& folder, const std::string& file);

// True when path names a regular file that can be opened for reading (looked at
// without waiting: a pipe of that name is not a file).
[[nodiscard]] bool fileExists(const std::string& path);
// True when path names a folder (a file the game wants to write may be one: such a
// name cannot be replaced by writeFile).
[[nodiscard]] bool folderExists(const std::string& path);

// The most readFile reads unless told less: larger than any file of the game.
inline constexpr std::size_t maxFileSize = std::size_t{1} << 30;

// What readFile found at a path.
enum class ReadResult {
    Read,        // out holds the file
    Missing,     // nothing of that name, a file where the path needs a folder, or a link whose
                 // file alone is missing from a folder that is there (writeFile creates it
                 // through the link)
    Empty,       // a regular file without bytes
    NotAFile,    // a folder, a pipe, a socket or a device: never read, never waited on
    TooLarge,    // more than maxSize bytes, or more than fits in memory (logged)
    Failed,      // there, but not readable: the account may not open it, a loop of links,
                 // no descriptor left, a read error midway, a file that shrank as it was read
    Unreachable, // a link whose file cannot be reached now: a folder on its way is missing
                 // (a drive that is not mounted) or is a file. The link is the player's and
                 // may lead to the file again later; writeFile neither writes through it
                 // nor replaces it
};

// Replaces out with the whole file. With raw false one zero byte is appended, so
// the text is terminated. Only a regular file is read; the name is opened without
// waiting, so a pipe or a device in a file's place never holds the caller up. Unless
// the result is Read, out is left unchanged; a file of more than maxSize bytes, or one
// that does not fit in memory, is also logged as an error under "Platform". On Failed,
// error, when given, tells why in the system's words ("Permission denied"). Only a name
// that leads to nothing is Missing: a file that is there but cannot be opened is Failed,
// so that a caller never takes it for an absent one and replaces it. A link whose file
// cannot be reached is Unreachable (error names where it leads). Readers of small
// files (settings, progress) pass a small maxSize. Any thread.
ReadResult readFile(std::vector<char>& out, const std::string& path, bool raw,
                    std::size_t maxSize = maxFileSize, std::string* error = nullptr);

// Replaces the file at path with bytes so that it is never seen half-written, even
// when the process is killed or the machine stops midway: the bytes go to a new
// file in the same folder, "<path>.<pid>.<n>.tmp", which is flushed to the disk and
// then renamed over the old one; then the folder is flushed. The new file holds an
// exclusive lock (flock) from its creation until it is renamed or removed, so that no
// removeLeftoverTemporaries of any process takes it away meanwhile (where the file system
// takes no locks, it is written without). It gets the permission bits of the file it
// replaces before it holds a byte, so a file kept private stays so and nothing is ever
// readable wider than it was; a new file gets those of the regular file at copyOf when
// given (a copy of that file's bytes), else 0666 less the umask. False, with the old file
// as it was and the new one removed, when a step fails (a folder that cannot be
// written, a full disk); error, when given, then tells why in the system's words. A name
// that is there but no regular file (a folder, a pipe, a socket, a device, or a link to
// one) is never replaced nor written through: false, error "Is a directory" for a folder,
// else "it is a pipe, not a file" (a socket, a device). A symbolic link at path stays: the
// file it leads to (followed to the end) is the one replaced, from a new file in that
// file's folder, or created there when that folder is there but the file is not; a link
// whose file cannot be reached (a folder on its way missing, a loop) is a failure ("it is a
// link to "…", which cannot be reached (…)"), and nothing is written. A killed process
// leaves its new file behind (see removeLeftoverTemporaries). Any thread; saves of one path
// must not overlap.
[[nodiscard]] bool writeFile(const std::string& path, std::string_view bytes,
                             std::string* error = nullptr, const std::string& copyOf = {});

// Removes the new files of writeFile calls for path that a killed process left behind:
// the regular files "<path>.<pid>.<n>.tmp" beside path that removeUnlessWritten finds
// written by no one, each logged under "Platform". With copies (for instance ".unusable"),
// also those of the numbered names a caller keeps beside path: "<path><copies>" and
// "<path><copies>.<k>" for any number k; and where path is a link, those of the file it
// leads to, beside that file. Nothing else is touched. Call it before this
// process writes those names. Returns how many were removed. Any thread.
std::size_t removeLeftoverTemporaries(const std::string& path, std::string_view copies = {});

// Removes the regular file at path (a link there is no file, and never followed) unless it
// is being written. Its writer, in this process or another, holds an exclusive lock on it
// (writeFile's new files, the run's log): the file stays while any process holds a lock on
// it, whatever the process numbers say, which other machines, other process namespaces
// (containers) or a number handed out again make meaningless; so does an empty file made
// less than a minute ago, which its writer may not have locked yet. Once this call holds the
// lock, or where the file system takes no locks, the process writer that the file's name
// gives decides too, as it did before writers locked their files: the file stays while that
// process runs, unless it is this one (0: the name gives none). True when removed. Any
// thread.
bool removeUnlessWritten(const std::string& path, unsigned long writer);

// True when anything has that name: a file, a folder, a pipe, a socket, a device, or a
// link, even one that leads nowhere. Any thread.
[[nodiscard]] bool nameTaken(const std::string& path);

// Gives the regular file or the symbolic link at from the new name to, in the same
// folder, without ever replacing what is there: false when to is taken (by anything, a
// folder included), from is neither a regular file nor a link, or the system refuses;
// error, when given, then tells why in the system's words. A link is renamed itself, never
// followed. The file's bytes are not copied where the file system can rename without
// replacing or give a file a second name; where it can do neither (FAT, exFAT, some network
// shares) the file is copied under the new name, made so that it replaces nothing either,
// and then removed. Any thread.
[[nodiscard]] bool renameWithoutReplacing(const std::string& from, const std::string& to,
                                          std::string* error = nullptr);

// This process's id, as the system shows it (log file names, temporary files).
[[nodiscard]] unsigned long getProcessId();

// A claim on a lock file, or on a folder itself, that one holder at a time can have: while
// one object holds it, every other attempt on the same file or folder is refused, from this
// process or another. The system drops the claim when the holding process ends in any way,
// killed included, so a holder that died never blocks the next one; programs the holder
// starts do not inherit it. Other descriptors of the same file or folder, opened and closed
// meanwhile, do not end it. A lock file is created empty when it is missing, and is never
// written or removed; a folder is never created or changed.
class FileLock {
public:
    enum class Result {
        Taken,  // this object holds the claim until release or its end
        Busy,   // another holder has it
        Failed, // the file cannot be opened or locked (error tells why)
    };

    FileLock() = default;
    ~FileLock();
    FileLock(FileLock&& other) noexcept;
    FileLock& operator=(FileLock&& other) noexcept;
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

    // Tries to take the claim on the file at path without waiting. A claim this object
    // held before is released first. error, when given, gets the system's words on
    // Failed. The file is opened for writing where it may be (a claim over NFS needs
    // that), else for reading; a symbolic link at path is not followed: Failed ("it is a
    // link, which is not followed"), and nothing is created where it leads. Any thread.
    [[nodiscard]] Result tryLock(const std::string& path, std::string* error = nullptr);
    // The same on the folder at path itself, whatever the folder holds: Failed when there
    // is no folder of that name (a file, a pipe, nothing). Any thread.
    [[nodiscard]] Result tryLockFolder(const std::string& path, std::string* error = nullptr);
    // Gives the claim up; nothing when none is held.
    void release();
    [[nodiscard]] bool isHeld() const { return handle >= 0; }

private:
    // Takes the claim through descriptor, which this object then keeps; closed on Busy
    // and Failed.
    Result claim(int descriptor, std::string* error);

    int handle = -1; // the open lock file or folder while the claim is held, else -1
};

// Shows an error box captioned with the game name, writes the message at Error level
// under category (marking the run) and, when fatal, ends the process with exit code -1
// (status 255). window, when given, gets its cursor back during the box and hidden again
// afterwards; fatal: the window is destroyed. Linux: the line is written first, the window
// destroyed before the box; after a non-fatal box the active window (window, else the
// registered core's window) is restored when it is iconified, else focused again. macOS:
// the line is written once the alert is closed, the window destroyed after it; no window
// is restored or focused. Any thread: off the main thread the box is handed to the main
// thread, which shows it at the start of the core's next loop pass (and ends the process
// when fatal); there a non-fatal call returns at once and a fatal one never returns
// (should the main thread not take it within ten seconds, the calling thread ends the
// process itself, without a box: on macOS the message is then not logged either).
void showError(const std::string& category, const std::string& message, bool fatal,
               GLFWwindow* window);
// An information box; nothing is logged. Linux: the active window gets the focus back;
// macOS: nothing is focused. Off the main thread, handed to it as showError's box.
void showMessage(const std::string& category, const std::string& message);

// Opens the URL with the desktop's default handler (Linux: xdg-open, started detached;
// macOS: the shared workspace). Nothing is reported. Main thread.
void openURL(const std::string& url);

// {display size, usable size} of monitor number `monitor`; (0, 0) when there is no
// monitor at all. Linux: the size of its current video mode, both members the same;
// outside the monitor list, of the monitor the core's window is full screen on, else of
// the primary monitor. macOS: in points, its screen's frame and the part of it that the
// menu bar and the dock leave free, each cut to whole points; both the video mode's size
// when the monitor has no screen; outside the monitor list, of the first monitor (core is
// not used). Main thread.
[[nodiscard]] std::pair<Vector2<int>, Vector2<int>> getCurrentVideoModes(Core* core, int monitor);
// The monitor's content scale; 1.0 when none is known. Linux: its vertical content
// scale. macOS: its screen's backing scale factor (2 on a Retina screen). Main thread.
[[nodiscard]] float getDisplayContentScale(GLFWmonitor* monitor);
// The system's window behind window, for code that must work on it directly. Linux: the
// GLFW window itself. macOS: the window's NSWindow. Neither the engine nor the game calls
// it: the GPU layer draws through the OpenGL context that GLFW made for the window and
// needs no other handle, and the macOS full-screen calls reach the NSWindow through the
// Cocoa calls of platform/macos. Main thread.
[[nodiscard]] void* getNativeWindow(GLFWwindow* window);

void setCore(Core* core);
[[nodiscard]] Core* getCore();

// Runs task(nullptr) on the calling thread and returns when it has returned.
void performBlockingAsyncTask(const std::function<void(void*)>& task);

// The engine-wide generator, seeded at load with the calendar time. Not locked:
// main thread only.
[[nodiscard]] std::mt19937& getGenerator();
// Reseeds from the calendar time in seconds (truncated to 32 bits).
void seed();
void seed(unsigned value);

// The running machine's processor family as the macOS version text shows it: "x64"
// when the hardware name (the machine field of uname) is "x86_64", "arm64" when it is
// "arm64", "-" for any other name or when the system call fails.
[[nodiscard]] std::string getArchitecture();
// The same with the system call given (tests pass their own).
[[nodiscard]] std::string getArchitecture(int (*systemName)(utsname*));

// The identifier of the user's current locale, for instance "cs_CZ" (NSLocale's current
// locale). Only the macOS build defines it (platform/macos); elsewhere the game asks no
// locale: its callers are macOS branches (VN_MACOS, engine/core/System.h). Any thread.
[[nodiscard]] std::string getLocale();

// value < min ? min : (max < value ? max : value)
[[nodiscard]] float clamp(float value, float min, float max);
// (1 - t) * a + b * t
[[nodiscard]] float lerp(float a, float b, float t);

} // namespace vn
