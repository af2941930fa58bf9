#include "engine/scene/Scene.h"

namespace vn {

Scene::Scene(Core* core) : Node(core), Owner(core) {
    setScene(this);
}

Scene::~Scene() {
    // The children are released by the owner part next; unlinking them here first
    // spares each of them the search of this scene's child list.
    unlinkChildren();
}

unsigned Scene::getSize_() const {
    return sizeof(Scene);
}

void Scene::attach(Node* node, int z, bool transformational) {
    Node::attach(node, z, transformational);
    if (node != nullptr && node->getParent() == this) {
        node->setScene(this);
    }
}

void Scene::attach(Node* node, bool transformational) {
    if (node != nullptr) {
        attach(node, node->getZOrder(), transformational);
    }
}

void Scene::initialize() {}

} // namespace vn
