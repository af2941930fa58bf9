#pragma once

#include "engine/core/Core.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"

#include <vector>

namespace vn::test {

// A scene of groups x leaves pooled nodes: groups side by side under the scene,
// each with its leaves in a row. Shared by the scene tests and the benchmarks.
//
//   scene
//   +-- group 0 at (100 g, 0)  -- leaf 0 at (0, 10 l) ... leaf n-1
//   +-- group 1
//   ...
struct NodeTree {
    NodeTree(Core& core, int groupCount, int leafCount) : scene(new Scene(&core)) {
        for (int g = 0; g < groupCount; ++g) {
            Node* group = scene->create<Node>(static_cast<Node*>(scene), g);
            group->setPosition({100.0f * static_cast<float>(g), 0.0f});
            groups.push_back(group);
            for (int l = 0; l < leafCount; ++l) {
                Node* leaf = scene->create<Node>(group, l);
                leaf->setPosition({0.0f, 10.0f * static_cast<float>(l)});
                leaf->setSize({8.0f, 8.0f});
                leaves.push_back(leaf);
            }
        }
    }
    ~NodeTree() { delete scene; }
    NodeTree(const NodeTree&) = delete;
    NodeTree& operator=(const NodeTree&) = delete;

    // The core's three per-frame passes.
    void update() const {
        scene->updateTransformation(false, false);
        scene->updateCombinedTransformation(nullptr, false);
        scene->updateVertices(false);
    }

    Scene* scene;
    std::vector<Node*> groups;
    std::vector<Node*> leaves;
};

} // namespace vn::test
