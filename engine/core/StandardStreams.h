#pragma once

// A program may be started with its standard input, output or error stream closed (some
// launchers and services start programs so). The next file the process opens would then
// take that stream's number: a message meant for the standard error stream would go into
// a log file, a pipe or the display server's connection instead, and corrupt it.

namespace vn {

// Opens the null device on each of the standard input, output and error streams that is
// closed, and leaves those that are open as they are. Call first in main, before anything
// opens a file (or a library does, or a thread starts). False when one of them could not be
// opened: it stays closed.
bool openClosedStandardStreams();

} // namespace vn
