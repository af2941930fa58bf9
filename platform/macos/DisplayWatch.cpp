// macOS has no display that goes away under a running program: the window server outlives
// the programs of a session, which the system asks to quit (a close of the window, the
// signals of engine/core/CloseRequest.h). Nothing to watch.
#include "engine/core/detail/DisplayWatch.h"

namespace vn::detail {

void watchDisplayLoss() {}

} // namespace vn::detail
