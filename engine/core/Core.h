#pragma once

#include "engine/core/Pool.h"
#include "engine/core/Vector.h"
#include "engine/core/detail/AssetManagerHooks.h"
#include "engine/core/detail/RendererHooks.h"
#include "engine/core/detail/TweenerHooks.h"

#include <atomic>
#include <forward_list>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

struct GLFWwindow;

namespace vn {

class AssetManager;
class EventDispatcher;
class Renderer;
class Scene;
class Scheduler;
class Tweener;

namespace detail {
class FullScreenPresentation;
class NativeWindow;
} // namespace detail

// The application core: the window, the main loop, the object pools, the current
// scene and the subsystems (asset manager, event dispatcher, scheduler, tweener,
// renderer). One core lives for one pass of the game's restart loop; the game
// registers it with vn::setCore. Everything here runs on the main thread, except
// getSceneLock, which other threads take before they touch nodes or tweens.
//
// Calling order: construct; setUserData; vn::setCore; initializeWindow; initialize;
// setCursorVisible; setFramerateLimit; load assets; run; destroy.
class Core {
public:
    Core();
    // Deletes the replaced and the current scene, the scheduler, the tweener, the
    // event dispatcher, the asset manager and the renderer (in this order), destroys
    // the window and the pools, and clears the process-wide core pointer when it is
    // this core.
    ~Core();
    Core(const Core&) = delete;
    Core& operator=(const Core&) = delete;

    // Opens the window, hidden until initialize: full screen at the current video
    // mode of monitor number `monitor` (the first monitor when the number is out of
    // range), or windowed at size (cut to the video mode) centred on that monitor.
    // Where the system has a native full screen (macOS) the full-screen window is an
    // ordinary window of the video mode's size on that monitor, which initialize then
    // moves into a full-screen space of its own.
    // An OpenGL 3.3 core, forward-compatible, sRGB-capable context; not resizable;
    // iconified on focus loss when minimizeOnFocusLoss. A second call replaces the
    // window. Failure: fatal error box "Window creation failed." (ends the process).
    void initializeWindow(const std::string& title, bool fullScreen, int monitor, Vector2<int> size,
                          bool minimizeOnFocusLoss);

    // Creates the subsystems for the window: the logical resolution is the
    // framebuffer size (halved with highDpi) with its aspect clamped to
    // [minAspect, maxAspect]. Then shows the window and, where the system has a native
    // full screen, starts keeping the window in it (full-screen mode). name is the folder fragment of
    // the system report ("/Glimmerfall"); the depths are the projections' near and
    // far planes.
    void initialize(const std::string& name, float minAspect, float maxAspect, bool highDpi,
                    bool vsync, bool highPrecisionPostProcessing, float orthoNear, float orthoFar,
                    float perspectiveNear, float perspectiveFar);

    // What initialize creates, without a window or renderer: the asset manager, event
    // dispatcher, scheduler and tweener, and the logical resolution. For tools, tests
    // and benchmarks that run scenes without a display.
    void initializeHeadless(Vector2<int> resolution);
    // The same, plus a renderer on the GPU layer's null backend for a window of
    // framebuffer pixels: it draws nothing and records what it would draw
    // (platform::gpu::getRecordedFrame). No system report is written.
    void initializeHeadless(Vector2<int> resolution, Vector2<int> framebuffer);

    // Makes first the current scene (see setScene) and runs the main loop until the
    // window is asked to close. Without a window it only starts the scene. A close that
    // the system requested (CloseRequest.h), before the loop or during it, is taken as the
    // window's close button: the window is asked to close and the close event dispatched.
    void run(Scene* first);
    // Draws one frame: the scene's transformation and vertex passes, the render
    // requests, the frame limiter (fixed stepping with a window only) and the
    // end-of-frame event. Takes the scene lock for all but the frame limiter's wait and
    // the frame's presentation.
    void redraw();

    // Makes scene current and initialises it at once; the replaced scene lives until
    // the start of the next loop pass (a listener may replace the scene it runs on).
    // Resets the time scale; the next frame draws no batches and refills the
    // requests. The core owns the scene from now on; null leaves no scene.
    void setScene(Scene* scene);

    // Ends the loop after the current pass: removes the focus callback, hides the
    // window and marks it as asked to close.
    void exit();
    void destroyWindow();

    // Fixed steps of 1 / limit seconds with the busy-wait frame limiter; 0 (or less)
    // means no limit: 60-per-second steps and variable stepping. Variable stepping is
    // also chosen when vsync is on.
    void setFramerateLimit(int limit);
    // Resets the renderer when on differs from its vsync state. Does not change the
    // stepping: call setFramerateLimit afterwards.
    void setVsyncEnabled(bool on);
    // While paused a pass polls events and sleeps 100 ms: nothing is simulated or drawn.
    void setPaused(bool paused);
    [[nodiscard]] bool isPaused() const { return paused; }
    // Factor on simulated time; 1 whenever a scene starts. A negative or NaN scale
    // becomes 0 (time stands still).
    void setTimeScale(float scale) { timeScale = scale > 0.0f ? scale : 0.0f; }
    [[nodiscard]] float getTimeScale() const { return timeScale; }
    void setCursorVisible(bool visible);
    [[nodiscard]] bool isCursorVisible() const { return cursorVisible; }

    // The logical resolution in pixels (the renderer is not told).
    void setResolution(Vector2<int> resolution);
    [[nodiscard]] const Vector2<float>& getResolution() const { return resolution; }

    // The pool of blocks of exactly size bytes, created on first use; pools live as
    // long as the core.
    [[nodiscard]] Pool* getPool(unsigned size);
    // The blocks in use in all pools together: the pooled objects alive (for tests that
    // check a whole tree of nodes was released).
    [[nodiscard]] int getPooledObjectCount() const;

    // Locks the scene mutex (recursive) for the caller; the main loop holds it while
    // it simulates and while it deletes a replaced scene.
    [[nodiscard]] std::unique_lock<std::recursive_mutex> getSceneLock();
    // The same without waiting: the result owns the lock only when it was free.
    [[nodiscard]] std::unique_lock<std::recursive_mutex> getSceneLock(std::try_to_lock_t);

    // The next redraw refills the render requests from the scene (and rebuilds the
    // batches) / rebuilds the batches.
    void refillRequests() { refillPending = true; }
    void rebuildBatches() { rebuildPending = true; }
    [[nodiscard]] bool isRefillPending() const { return refillPending; }
    [[nodiscard]] bool isRebuildPending() const { return rebuildPending; }

    // The back buffer of the next frame, written to path by the renderer.
    void saveScreenshot(const std::string& path);

    // An application pointer, not owned.
    void setUserData(void* data) { userData = data; }
    [[nodiscard]] void* getUserData() const { return userData; }

    [[nodiscard]] AssetManager* getAssetManager() const { return assetManager.get(); }
    [[nodiscard]] EventDispatcher* getEventDispatcher() const { return eventDispatcher.get(); }
    [[nodiscard]] Renderer* getRenderer() const { return renderer.get(); }
    [[nodiscard]] Scene* getScene() const { return scene; }
    [[nodiscard]] Scheduler* getScheduler() const { return scheduler.get(); }
    [[nodiscard]] Tweener* getTweener() const { return tweener.get(); }
    [[nodiscard]] GLFWwindow* getWindow() const { return window; }

    [[nodiscard]] bool isFullScreen() const { return fullScreen; }
    // Native full screen (macOS; always false elsewhere): the window was in full screen
    // with its presentation applied at the start of this frame (true from the first
    // request until the first frame) / it is so now.
    [[nodiscard]] bool isFullScreenActive() const;
    [[nodiscard]] bool isFullScreenApplied() const;
    [[nodiscard]] bool isHighDpi() const { return highDpi; }
    [[nodiscard]] bool isVsyncEnabled() const { return vsync; }
    [[nodiscard]] bool isVariableStep() const { return variableStep; }
    [[nodiscard]] float getFixedStep() const { return fixedStep; }
    [[nodiscard]] double getFrameTime() const { return frameTime; }
    // Framebuffer pixels a screen coordinate of the window's screen, where the system counts
    // the pointer in points (macOS: 2 on a Retina screen). Read when the window is made and
    // kept current by the window's callback: the window may go to a screen of another density,
    // or its screen's density may change in the system settings.
    [[nodiscard]] float getContentScale() const { return contentScale; }
    // Called by the window's callbacks, whatever callbacksBlocked says: they keep the core
    // in step with its window. A scale that is not positive counts as 1. A new framebuffer
    // size reaches the renderer (Renderer::setFramebufferSize): the picture fills the new
    // framebuffer from the next frame on, and the pointer is placed in it the same way.
    void setContentScale(float scale) { contentScale = scale > 0.0f ? scale : 1.0f; }
    void setFramebufferSize(Vector2<int> size);

    // While set, the key, character and mouse-button callbacks do nothing. The engine
    // never sets it; another thread may (the game's loader), hence atomic.
    std::atomic<bool> inputBlocked{false};
    // While set, every window callback does nothing.
    bool callbacksBlocked = false;
    // Coming frames whose batches are not drawn and whose simulation advances by one
    // fixed step instead of the measured time.
    int skipFrames = 0;

private:
    void createSubsystems(Vector2<int> logicalResolution);
    // One simulation step of length step: scheduler, tweener, update event.
    void simulate(float step);
    void deleteReplacedScenes();
    void removeFocusCallback();
    void stopFullScreenPresentation();

    bool fullScreen = false;
    bool highDpi = false;
    float contentScale = 1.0f;
    float fixedStep = 1.0f / 60.0f;
    float timeScale = 1.0f;
    bool cursorVisible = true;
    bool paused = false;
    bool rebuildPending = false;
    bool refillPending = true;
    bool variableStep = false;
    bool vsync = false;
    long long lastFrameIndex = 0;
    double frameTime = 1.0 / 60.0;
    // The subsystems, deleted in the order the destructor names.
    detail::AssetManagerPointer assetManager;
    std::unique_ptr<EventDispatcher> eventDispatcher;
    detail::RendererPointer renderer;
    Scene* scene = nullptr; // owned; may be null
    // Scenes replaced since the start of the pass, deleted at the start of the next.
    std::vector<Scene*> replacedScenes;
    std::unique_ptr<Scheduler> scheduler;
    detail::TweenerPointer tweener;
    void* userData = nullptr;
    GLFWwindow* window = nullptr; // owned; may be null
    // The system's native window calls; null where there is no native full screen.
    std::unique_ptr<detail::NativeWindow> nativeWindow;
    // Keeps the window in native full screen; null without native calls or a window.
    std::unique_ptr<detail::FullScreenPresentation> fullScreenPresentation;
    Vector2<float> resolution;
    std::forward_list<Pool> pools; // newest first
    std::recursive_mutex sceneMutex;
};

namespace detail {
// The logical resolution of a framebuffer of w x h pixels: halved (integer division)
// with highDpi, then, when the aspect w / h is above maxAspect, w = ceil(h * maxAspect),
// or, when it is below minAspect, h = ceil(w / minAspect).
[[nodiscard]] Vector2<int> logicalResolution(Vector2<int> framebuffer, bool highDpi,
                                             float minAspect, float maxAspect);
// Main-loop passes since the last sweep of stopped tweens (0 to 3), engine-wide.
[[nodiscard]] int passesSinceSweep();
} // namespace detail

} // namespace vn
