#pragma once

#include <vector>

class Particle;

namespace vn {
class Node;
class Scene;
class Sprite;
} // namespace vn

// The frozen, blurred still of the game scene that the end screen and the pause overlay
// show behind themselves. It takes four drawn frames after the frame it was asked in:
//
//   frame end    the background targets (renderTarget1, renderTarget2) on; the passes
//                start with the next drawn frame
//   pass 0       renderTarget3 (the scene) at half size through "Color" into blurTargets[0]
//   pass 1       blurTargets[0] through "BlurHorizontalFlat" into blurTargets[1]
//   pass 2       blurTargets[1] through "BlurVerticalFlat" back into blurTargets[0];
//                target now shows blurTargets[0] (opacity 0.25, centred, x 2.0125)
//   pass 3       blurTargets[0] off: it keeps the blurred picture; the background
//                targets on
//
// The drifting orbs draw straight to the screen until pass 1, so that they stay out of
// the still and sharp above it. One still at a time: asking again while the passes run
// starts them over. The passes' listeners and sprites belong to a node of the scene and
// go with it. Main thread.
void blurSnapshot(vn::Scene* scene, vn::Sprite* target, const std::vector<Particle*>* orbs);

// Whether node is one of the running still's own nodes: a pass sprite or the node that
// holds the passes' listeners (false when no still runs). Whoever hides the scene behind
// the still while it is taken (the pause overlay's fade can end first when frames are
// long) leaves them shown: a hidden pass draws nothing, and the still would show what its
// targets held before, another level's picture.
[[nodiscard]] bool isSnapshotNode(const vn::Node* node);
