#pragma once

#include "engine/scene/Node.h"
#include "engine/scene/Owner.h"

namespace vn {

// The root of what the core shows: a node that also owns the pooled objects made
// for it. The core makes one scene current at a time and calls its initialize; game
// screens derive from it and build their content there. Scenes are made with new;
// the core deletes them.
class Scene : public Node, public Owner {
public:
    explicit Scene(Core* core);
    // The owner part goes first (every owned object is released into its pool and the
    // scene's listeners and tasks are removed), then the node part.
    ~Scene() override;

    [[nodiscard]] unsigned getSize_() const override;

    // vn::Node::attach, then the node's scene is this scene.
    void attach(Node* node, int z, bool transformational) override;
    void attach(Node* node, bool transformational) override;

    // Called by the core when the scene becomes current; does nothing here.
    virtual void initialize();
};

} // namespace vn
