#include "game/puzzle/effects/SnapshotBlur.h"

#include "engine/vn.h"
#include "game/shell/GameData.h"
#include "game/shell/orbs/Particle.h"

namespace {

class PassOwner;

// The running still: one at a time.
struct Passes {
    int step = 0;
    PassOwner* owner = nullptr;  // holds the listeners; a child of the scene
    vn::Sprite* pass = nullptr;  // the sprite of the current pass
    vn::Sprite* final = nullptr; // the vertical pass
};
Passes passes;

// The node the passes' listeners belong to. It goes with its scene, and then the still
// is forgotten: its sprites go with the scene too.
class PassOwner : public vn::Node {
public:
    using vn::Node::Node;
    ~PassOwner() override {
        if (passes.owner == this) {
            passes = {};
        }
    }
    [[nodiscard]] unsigned getSize_() const override { return sizeof(PassOwner); }
};

void setActive(const std::unique_ptr<vn::RenderTexture>& target, bool active) {
    if (target) {
        target->active = active;
    }
}

// A pass sprite: source filling the half-size target into, through program. The scene
// (full size) is drawn at half its size; the blur targets, half-size already, at theirs
// (at half their size, each blur pass would shrink the still towards its centre).
vn::Sprite* passSprite(vn::Scene* scene, vn::RenderTexture* source, vn::RenderTexture* into,
                       const std::string& program) {
    const vn::Vector2<float> resolution =
        static_cast<GameData*>(scene->getCore()->getUserData())->resolution;
    vn::Texture* texture = source != nullptr ? &source->getTexture() : nullptr;
    auto* sprite = scene->create<vn::Sprite>(texture, static_cast<vn::Node*>(scene), 0);
    sprite->set3D(false);
    sprite->setPosition(resolution * 0.25f);
    sprite->setProjection(vn::Projection::Orthographic);
    sprite->setRenderTarget(into);
    sprite->setShader(program);
    const float width = texture != nullptr ? static_cast<float>(texture->getSize().x) : 0.0f;
    sprite->setScale(width > 0.0f ? resolution.x * 0.5f / width : 0.5f);
    return sprite;
}

template <class NodeType>
void release(NodeType*& node) {
    if (node != nullptr) {
        NodeType* going = node;
        node = nullptr;
        going->detachSelf(true);
    }
}

// Ends the running still: its sprites and its listeners go.
void stop() {
    release(passes.pass);
    release(passes.final);
    release(passes.owner);
    passes = {};
}

void setOrbTargets(const std::vector<Particle*>* orbs, vn::RenderTexture* target) {
    if (orbs == nullptr) {
        return;
    }
    for (Particle* orb : *orbs) {
        orb->setRenderTarget(target);
    }
}

bool runPass(vn::Scene* scene, vn::Sprite* target, const std::vector<Particle*>* orbs) {
    GameData& data = *static_cast<GameData*>(scene->getCore()->getUserData());
    vn::RenderTexture* first = data.blurTargets[0].get();
    vn::RenderTexture* second = data.blurTargets[1].get();
    switch (passes.step) {
    case 0:
        setActive(data.blurTargets[0], true);
        setActive(data.blurTargets[1], false);
        passes.pass = passSprite(scene, data.renderTarget3.get(), first, "Color");
        break;
    case 1:
        setActive(data.blurTargets[0], false);
        setActive(data.blurTargets[1], true);
        release(passes.pass);
        passes.pass = passSprite(scene, first, second, "BlurHorizontalFlat");
        setOrbTargets(orbs, data.renderTarget3.get());
        break;
    case 2: {
        setActive(data.blurTargets[0], true);
        setActive(data.blurTargets[1], false);
        release(passes.pass);
        passes.final = passSprite(scene, second, first, "BlurVerticalFlat");
        target->setOpacity(0.25f);
        target->setPosition(data.resolution * 0.5f);
        target->setScale(2.0125f);
        target->setTexture(first != nullptr ? &first->getTexture() : nullptr, true, 0);
        break;
    }
    default:
        setActive(data.blurTargets[0], false);
        setActive(data.renderTarget1, true);
        setActive(data.renderTarget2, true);
        // Releasing the owner also detaches this listener (after the dispatch).
        stop();
        return true;
    }
    ++passes.step;
    return true;
}

} // namespace

void blurSnapshot(vn::Scene* scene, vn::Sprite* target, const std::vector<Particle*>* orbs) {
    stop();
    setOrbTargets(orbs, nullptr);

    passes.owner = scene->create<PassOwner>(static_cast<vn::Node*>(scene), 0);
    passes.owner->setName("SnapshotBlur");
    passes.owner->setVisible(false);
    vn::EventDispatcher* events = scene->getCore()->getEventDispatcher();
    PassOwner* owner = passes.owner;
    events->frameEnd.attach(owner, [scene, target, orbs, owner, events] {
        GameData& data = *static_cast<GameData*>(scene->getCore()->getUserData());
        setActive(data.renderTarget1, true);
        setActive(data.renderTarget2, true);
        events->frameEnd.detach(owner);
        events->postRender.attach(owner,
                                  [scene, target, orbs] { return runPass(scene, target, orbs); });
        return true;
    });
}

bool isSnapshotNode(const vn::Node* node) {
    return node != nullptr && (node == passes.owner || node == passes.pass || node == passes.final);
}
