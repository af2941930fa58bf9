/* Preloaded into a program (LD_PRELOAD), makes its every flock(2) fail with ENOLCK ("No locks
   available"), as on a network share without a lock service. For the tests that run the game
   program on such a folder. */
#include <errno.h>
#include <sys/file.h>

int flock(int descriptor, int operation) {
    (void)descriptor;
    (void)operation;
    errno = ENOLCK;
    return -1;
}
