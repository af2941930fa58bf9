#pragma once

#include "engine/vn.h"

// Releases every node below node, deepest first, into their pools; node itself stays. A
// node released with vn::Node::detachSelf(true) only unlinks its children, so a screen
// that goes as a whole calls this first. Main thread.
inline void releaseBelow(vn::Node* node) {
    while (!node->getChildren().empty()) {
        vn::Node* child = node->getChildren().back();
        releaseBelow(child);
        child->detachSelf(true);
    }
}
