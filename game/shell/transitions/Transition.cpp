#include "game/shell/transitions/Transition.h"

#include "engine/vn.h"
#include "game/shell/GameData.h"
#include "game/shell/input/Vibration.h"

#include <mutex>
#include <utility>

namespace {

constexpr int coverZ = 100000;
const char* const coverInName = "TransitionIn";
const char* const coverOutName = "TransitionOut";

GameData* gameDataOf(const vn::Node* node) {
    return static_cast<GameData*>(node->getCore()->getUserData());
}

// The scene on its way in, held by the scene being left until the switch takes it. When
// the scene being left goes first (the window closed during the fade), the new scene goes
// with it, never initialised.
class IncomingScene : public vn::Node {
public:
    IncomingScene(vn::Node* parent, vn::Scene* scene) : vn::Node(parent, 0), scene(scene) {
        setVisible(false);
    }
    ~IncomingScene() override { delete scene; }

    [[nodiscard]] unsigned getSize_() const override { return sizeof(IncomingScene); }

    // The scene, now the switch's; null when taken before.
    [[nodiscard]] vn::Scene* take() { return std::exchange(scene, nullptr); }

private:
    vn::Scene* scene; // owned until taken
};

// The scene change itself, once the old scene is black.
void switchScene(vn::Core* core, vn::Scene* to) {
    vibrate(core, &stopVibration, 0.0f);
    Audio& audio = static_cast<GameData*>(core->getUserData())->audio;
    {
        // The audio thread reads it; parameter tweens are made on it from now on.
        const std::lock_guard lock(audio.mutex);
        audio.scene = to;
    }
    core->setScene(to);
}

} // namespace

vn::Quad* addScreenQuad(vn::Node* node, int zOrder, float opacity, bool wholeWindow,
                        vn::RenderTexture* target) {
    vn::Vector2<float> size;
    if (wholeWindow) {
        const vn::Rect<std::uint16_t>& viewport = node->getCore()->getRenderer()->getFullViewport();
        size = {static_cast<float>(viewport.width), static_cast<float>(viewport.height)};
    } else {
        size = gameDataOf(node)->resolution;
    }

    auto* quad = node->getScene()->create<vn::Quad>(node, zOrder);
    quad->set3D(false);
    quad->setColor({0, 0, 0, 255});
    quad->setOpacity(opacity);
    // Clockwise from the top left, 3 units past every edge.
    const vn::Vector2<float> corners[4] = {{-3.0f, -3.0f},
                                           {size.x + 3.0f, -3.0f},
                                           {size.x + 3.0f, size.y + 3.0f},
                                           {-3.0f, size.y + 3.0f}};
    quad->setPoints(corners);
    quad->setProjection(wholeWindow ? vn::Projection::WindowUnclipped
                                    : vn::Projection::Orthographic);
    quad->setRenderTarget(target);
    return quad;
}

bool transition(vn::Scene* from, vn::Scene* to, float delay, float fadeOut, float fadeIn) {
    if (to->getChild(coverOutName) != nullptr) {
        // Already on its way in: the transition that started it owns it.
        return false;
    }
    if (from->getChild(coverInName) != nullptr) {
        // Never initialised, so it holds nothing but what its constructor made.
        delete to;
        return false;
    }
    if (from->getChild("SaveIcon") != nullptr) {
        delay += 1.0f;
    }
    vn::Core* core = from->getCore();
    auto* incoming = from->create<IncomingScene>(static_cast<vn::Node*>(from), to);

    vn::Quad* coverIn = addScreenQuad(from, coverZ, 0.0f, true, nullptr);
    coverIn->setName(coverInName);
    coverIn->play(new vn::Group(true, vn::tweens::Fade::to(coverIn, 1.0f, fadeOut, vn::ease::sine),
                                new vn::Group(false,
                                              vn::tweens::call(
                                                  [core, incoming](void*) {
                                                      if (vn::Scene* next = incoming->take()) {
                                                          switchScene(core, next);
                                                      }
                                                  },
                                                  nullptr),
                                              delay)),
                  0);

    vn::Quad* coverOut = addScreenQuad(to, coverZ, 1.0f, true, nullptr);
    coverOut->setName(coverOutName);
    coverOut->play(new vn::Group(true,
                                 vn::tweens::Fade::to(coverOut, 0.0f, fadeIn, vn::ease::sineOut),
                                 vn::tweens::removeSelf(coverOut), fadeOut + delay + 0.125f),
                   0);

    core->skipFrames = 1;
    return true;
}
