#pragma once

namespace vn {
class Core;
class Node;
class Quad;
class RenderTexture;
class Scene;
} // namespace vn

// Changing scenes behind a black cover, and the black full-screen quad it is made of.
//
// Timeline of transition(from, to, delay, fadeOut, fadeIn), t = 0 at the call:
//
//   0 ........ fadeOut        "TransitionIn" on the old scene fades to black
//   fadeOut + delay            the core switches to the new scene
//   fadeOut + delay + 0.125    "TransitionOut" on the new scene starts fading out over
//                              fadeIn seconds, then removes itself
//
// The delay grows by 1 s while the old scene shows the save icon. Main thread.

// A black quad child of node at zOrder, owned by node's scene: the logical resolution
// (Orthographic projection) or, with wholeWindow, the whole window including the
// letterbox borders (WindowUnclipped), overhanging every edge by 3 units so that no seam
// shows. Drawn into target (null: the screen) at the given opacity.
vn::Quad* addScreenQuad(vn::Node* node, int zOrder, float opacity, bool wholeWindow,
                        vn::RenderTexture* target);

// Starts the change from the current scene from to the new scene to, which must not
// have been initialised yet; from holds it until the switch, when the core initialises
// it and owns it from then on (should from go first, the window closing during the fade,
// to goes with it, never initialised). While a transition runs (from holds
// "TransitionIn" or to holds "TransitionOut") nothing happens and false is returned: a
// fresh to is deleted unused (a scene already on its way in stays with the transition
// that started it). In every case the caller no longer owns to.
bool transition(vn::Scene* from, vn::Scene* to, float delay, float fadeOut, float fadeIn);
