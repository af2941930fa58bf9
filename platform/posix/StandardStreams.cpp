#include "engine/core/StandardStreams.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <initializer_list>

namespace vn {

bool openClosedStandardStreams() {
    bool complete = true;
    for (const int stream : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) {
        if (::fcntl(stream, F_GETFD) != -1 || errno != EBADF) {
            continue;
        }
        // The lowest free number: the stream's own, as the ones below it are open.
        int opened = -1;
        do {
            opened = ::open("/dev/null", stream == STDIN_FILENO ? O_RDONLY : O_WRONLY);
        } while (opened < 0 && errno == EINTR);
        if (opened != stream) {
            if (opened >= 0) {
                ::close(opened);
            }
            complete = false;
        }
    }
    return complete;
}

} // namespace vn
