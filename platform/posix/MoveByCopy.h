#pragma once

#include <string>

namespace platform::posix {

// Gives the regular file or link at from the name to, where the file system can neither
// rename without replacing nor make a second name (exFAT, FAT, some network shares): to is
// created so that it replaces nothing (a file with from's bytes and permission bits, flushed
// to the disk; a link with the same text), and then from is removed. Nothing that
// stands at to is ever touched. When a step fails, what was made at to is removed again and
// from stays; error, when given, tells why in the system's words. Between the two steps both
// names hold the file, so a process that is killed there loses nothing. Any thread.
[[nodiscard]] bool moveByCopy(const std::string& from, const std::string& to, std::string* error);

// Whether a refused second name (link(2)'s errno) means the file system has no second
// names at all, so that moveByCopy is the way left.
[[nodiscard]] bool hasNoHardLinks(int code);

} // namespace platform::posix
