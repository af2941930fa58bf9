#pragma once

namespace vn {
class Core;
}

// Shows the small "saved" icon in the bottom-right corner of the core's current scene,
// 88 layout units in from both edges, with three rings spreading from it; it is
// visible about 2.1 s and removes itself. A second call while one is showing replaces
// it, starting from the beginning. Installed as Stats::showSaveIcon, so it runs under
// the progress mutex. Main thread.
void showSaveIcon(vn::Core* core);
