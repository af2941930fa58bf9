#pragma once

#include "engine/vn.h"

#include <functional>
#include <utility>

// A call of action once delay seconds have passed: a sequence of the delay and the call,
// to be played on a node (vn::Node::play), which then owns it. Main thread.
[[nodiscard]] inline vn::Group* later(float delay, std::function<void()> action) {
    return new vn::Group(
        true, vn::tweens::call([action = std::move(action)](void*) { action(); }, nullptr), delay);
}
