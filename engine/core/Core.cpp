/*
 * Runs the engine. Core owns the GLFW window, the renderer and the subsystems, and drives the main
 * loop over the current scene. The expected order is initializeWindow, then initialize (or
 * initializeHeadless without a window), then run, which returns at once when there is no window.
 * Each pass of the loop polls input, simulates in fixed or variable steps, draws and presents, and
 * every fourth pass sweeps stopped tweens. Work on scenes, tweens and listeners happens under the
 * recursive scene mutex, which is released around waits and presentation. Replaced scenes live on
 * until the next pass.
 */
#include "engine/core/Core.h"

#include "engine/core/CloseRequest.h"
#include "engine/core/EventDispatcher.h"
#include "engine/core/Platform.h"
#include "engine/core/Scheduler.h"
#include "engine/core/detail/Callbacks.h"
#include "engine/core/detail/Clock.h"
#include "engine/core/detail/FullScreenPresentation.h"
#include "engine/core/detail/MainLoop.h"
#include "engine/core/detail/MainThread.h"
#include "engine/core/detail/NativeWindow.h"
#include "engine/scene/Scene.h"
#include "platform/gpu/Window.h"

#include <GLFW/glfw3.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <thread>

namespace vn {

namespace {

// Main-loop passes since the stopped tweens were last swept. Engine-wide, like the
// list of stopped tweens it paces.
int passCounter = 0;

// A close that the system asked for (CloseRequest.h) is the close button's: the window is
// asked to close and its close event goes to the listeners, once for each window.
void deliverCloseRequest(GLFWwindow* window) {
    // Checking the window's close flag first makes the close event reach the listeners only once
    // per window, however many passes see the request.
    if (window == nullptr || !isCloseRequested() || glfwWindowShouldClose(window)) {
        return;
    }
    glfwSetWindowShouldClose(window, GLFW_TRUE);
    callbacks::termination(window);
}

} // namespace

namespace detail {

Vector2<int> logicalResolution(Vector2<int> framebuffer, bool highDpi, float minAspect,
                               float maxAspect) {
    int width = framebuffer.x;
    int height = framebuffer.y;
    if (highDpi) {
        width /= 2;
        height /= 2;
    }
    // A minimised or absent window can report 0 × 0. The zero or negative size is returned as is,
    // clamped to zero, before any division by the height.
    if (width <= 0 || height <= 0) {
        return {std::max(width, 0), std::max(height, 0)};
    }
    // Single precision throughout: 1080 x 1.7777778f is exactly 1920 in float.
    const float aspect = static_cast<float>(width) / static_cast<float>(height);
    // Too wide is cropped in width and too tall in height. Example: 3840 × 1080 with a maxAspect
    // of 1.7777778 has aspect 3.56, so the width becomes ceil(1080 × 1.7777778) = 1920.
    if (aspect > maxAspect) {
        width = static_cast<int>(std::ceil(static_cast<float>(height) * maxAspect));
    } else if (aspect < minAspect) {
        height = static_cast<int>(std::ceil(static_cast<float>(width) / minAspect));
    }
    return {width, height};
}

int passesSinceSweep() {
    return passCounter;
}

} // namespace detail

Core::Core() = default;

Core::~Core() {
    // Scenes are deleted before the subsystems they may use. The renderer is released before the
    // window is destroyed.
    for (Scene* replaced : std::exchange(replacedScenes, {})) {
        delete replaced;
    }
    delete std::exchange(scene, nullptr);
    scheduler.reset();
    tweener.reset();
    eventDispatcher.reset();
    assetManager.reset();
    renderer.reset();
    destroyWindow();
    // Only the core that is registered clears the registration, so destroying another Core leaves
    // the current one in place.
    if (getCore() == this) {
        setCore(nullptr);
    }
}

void Core::initializeWindow(const std::string& title, bool fullScreenWindow, int monitor,
                            Vector2<int> size, bool minimizeOnFocusLoss) {
    int count = 0;
    GLFWmonitor** monitors = glfwGetMonitors(&count);
    GLFWmonitor* chosen = nullptr;
    if (monitors != nullptr && count > 0) {
        // An index outside the list of monitors falls back to the first monitor.
        chosen = monitor >= 0 && monitor < count ? monitors[monitor] : monitors[0];
    }
    const GLFWvidmode* mode = chosen != nullptr ? glfwGetVideoMode(chosen) : nullptr;
    // Without a monitor to fill, the window can only be a window.
    fullScreen = fullScreenWindow && mode != nullptr;

    glfwDefaultWindowHints();
    glfwWindowHint(GLFW_AUTO_ICONIFY, minimizeOnFocusLoss ? GLFW_TRUE : GLFW_FALSE);
    // The context the GPU layer draws with.
    platform::gpu::setWindowHints();
    glfwWindowHint(GLFW_FOCUSED, GLFW_TRUE);
    glfwWindowHint(GLFW_FOCUS_ON_SHOW, GLFW_TRUE);
    glfwWindowHint(GLFW_RESIZABLE, GLFW_FALSE);
    // The window starts hidden, and initialize shows it once the renderer is running.
    glfwWindowHint(GLFW_VISIBLE, GLFW_FALSE);

    if (window != nullptr) {
        // The old window keeps its focus callback until it is destroyed below, so it is removed
        // first.
        removeFocusCallback();
    }

    // A native full screen is a space the window moves into later: the window itself
    // is an ordinary one of the monitor's size.
    std::unique_ptr<detail::NativeWindow> native = detail::createNativeWindow();
    const bool onMonitor = fullScreen && native == nullptr;
    int width = std::max(size.x, 0);
    int height = std::max(size.y, 0);
    if (fullScreen) {
        width = mode->width;
        height = mode->height;
    } else if (mode != nullptr) {
        // A window larger than the monitor is shrunk to the monitor's size.
        width = std::max(std::min(mode->width, size.x), 0);
        height = std::max(std::min(mode->height, size.y), 0);
    }
    GLFWwindow* created =
        glfwCreateWindow(width, height, title.c_str(), onMonitor ? chosen : nullptr, nullptr);
    if (created != nullptr && !onMonitor && mode != nullptr) {
        int monitorX = 0;
        int monitorY = 0;
        glfwGetMonitorPos(chosen, &monitorX, &monitorY);
        // Centres the window on the chosen monitor. A 1280 × 720 window on a 1920 × 1080 monitor
        // at (0, 0) goes to (320, 180).
        glfwSetWindowPos(created, monitorX + (mode->width - width) / 2,
                         monitorY + (mode->height - height) / 2);
    }
    if (created == nullptr) {
        showError("Platform", "Window creation failed.", true, nullptr);
        // On failure the previous window, if any, stays in use.
        return;
    }

    glfwPollEvents();
    glfwSetCharCallback(created, callbacks::character);
    glfwSetWindowCloseCallback(created, callbacks::termination);
    glfwSetKeyCallback(created, callbacks::keyboardKey);
    glfwSetCursorPosCallback(created, callbacks::mousePosition);
    glfwSetMouseButtonCallback(created, callbacks::mouseButton);
    glfwSetWindowFocusCallback(created, callbacks::focus);
    glfwSetWindowContentScaleCallback(created, callbacks::contentScale);
    glfwSetFramebufferSizeCallback(created, callbacks::framebufferSize);
    if (native != nullptr) {
        native->connectNotifications(created);
    }

    // A window that is replaced would otherwise stay open until the process ends.
    destroyWindow();
    window = created;
    nativeWindow = std::move(native);
    glfwSetInputMode(window, GLFW_CURSOR, cursorVisible ? GLFW_CURSOR_NORMAL : GLFW_CURSOR_HIDDEN);
    // The callbacks find this Core through the window's user pointer.
    glfwSetWindowUserPointer(window, this);
    float scaleX = 1.0f;
    float scaleY = 1.0f;
    glfwGetWindowContentScale(window, &scaleX, &scaleY);
    setContentScale(scaleY);
}

void Core::setFramebufferSize(Vector2<int> size) {
    detail::resizeRendererFramebuffer(renderer.get(), size);
}

void Core::initialize(const std::string& name, float minAspect, float maxAspect, bool highDpiMode,
                      bool vsyncOn, bool highPrecisionPostProcessing, float orthoNear,
                      float orthoFar, float perspectiveNear, float perspectiveFar) {
    // A presentation of the previous setup would keep listeners on this core, so it is stopped
    // before a new one is made.
    stopFullScreenPresentation();
    highDpi = highDpiMode;
    Vector2<int> framebuffer;
    if (window != nullptr) {
        glfwGetFramebufferSize(window, &framebuffer.x, &framebuffer.y);
    }
    // Without a window the framebuffer stays 0 × 0, and so does the logical resolution.
    const Vector2<int> logical =
        detail::logicalResolution(framebuffer, highDpi, minAspect, maxAspect);
    createSubsystems(logical);
    detail::RendererSettings settings;
    settings.resolution = logical;
    settings.highDpi = highDpi;
    settings.vsync = vsyncOn;
    settings.highPrecisionPostProcessing = highPrecisionPostProcessing;
    settings.orthoNear = orthoNear;
    settings.orthoFar = orthoFar;
    settings.perspectiveNear = perspectiveNear;
    settings.perspectiveFar = perspectiveFar;
    settings.reportName = name;
    renderer = detail::startRenderer(this, settings);
    if (window != nullptr) {
        glfwShowWindow(window);
        if (nativeWindow != nullptr) {
            fullScreenPresentation = std::make_unique<detail::FullScreenPresentation>(
                *nativeWindow, window, fullScreen);
            fullScreenPresentation->start(*eventDispatcher, this);
        }
    }
    vsync = vsyncOn;
}

void Core::initializeHeadless(Vector2<int> logical) {
    // This overload starts no renderer. The other one starts it with fixed clip planes and an
    // explicit framebuffer size.
    createSubsystems(logical);
}

void Core::initializeHeadless(Vector2<int> logical, Vector2<int> framebuffer) {
    createSubsystems(logical);
    detail::RendererSettings settings;
    settings.resolution = logical;
    settings.orthoNear = -1.0f;
    settings.orthoFar = 1.0f;
    settings.perspectiveNear = 10.0f;
    settings.perspectiveFar = 10000.0f;
    settings.framebuffer = framebuffer;
    renderer = detail::startRenderer(this, settings);
}

void Core::createSubsystems(Vector2<int> logical) {
    assetManager = detail::createAssetManager(this);
    eventDispatcher = std::make_unique<EventDispatcher>();
    scheduler = std::make_unique<Scheduler>(this);
    tweener = detail::createTweener(this);
    resolution = Vector2<float>(logical);
}

void Core::run(Scene* first) {
    // The scene is set even without a window, so a headless core still has its scene initialized.
    setScene(first);
    if (window == nullptr) {
        return;
    }
    float accumulator = 0.0f;
    double last = detail::now();
    // A request that came before the loop (while the game loaded) ends it before its
    // first pass.
    {
        const auto lock = getSceneLock();
        deliverCloseRequest(window);
    }
    // The loop body runs only if the window was not already asked to close, by a request or by
    // exit.
    if (glfwWindowShouldClose(window)) {
        return;
    }
    do {
        // Everything this thread does to nodes and tweens happens under the scene lock, the
        // input callbacks, the draw events and the sweep of stopped tweens included: the
        // audio thread reads the tweens under it. The boxes below, the pause, the wait for
        // the frame's slot and its presentation run without it, so that other threads get
        // their turn within every pass.
        {
            const auto lock = getSceneLock();
            glfwPollEvents();
            deliverCloseRequest(window);
        }
        // Boxes raised on other threads (a texture that failed to decode on a loader).
        detail::presentPendingBoxes();
        if (fullScreenPresentation != nullptr) {
            fullScreenPresentation->beginFrame();
        }
        const double current = detail::now();
        // Real time piles up in the accumulator, and simulatePass returns what is left over after
        // the steps it runs.
        accumulator += static_cast<float>(current - last);
        last = current;
        deleteReplacedScenes();

        // After setScene, the next pass simulates exactly one fixed step instead of all the time
        // that passed, such as time spent loading the scene.
        const float source = skipFrames > 0 ? fixedStep : accumulator;
        if (paused) {
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            // Dropping the accumulated time keeps the pause from being simulated all at once after
            // it ends.
            accumulator = 0.0f;
        } else {
            {
                const auto lock = getSceneLock();
                accumulator = detail::simulatePass(source, fixedStep, timeScale, variableStep,
                                                   [this](float step) { simulate(step); });
                if (eventDispatcher != nullptr) {
                    eventDispatcher->preRender.dispatch();
                }
            }
            redraw();
            if (eventDispatcher != nullptr) {
                const auto lock = getSceneLock();
                eventDispatcher->postRender.dispatch();
            }
        }

        // The sweep of stopped tweens runs on every fourth pass only.
        if (++passCounter >= 4) {
            passCounter = 0;
            const auto lock = getSceneLock();
            detail::sweepStoppedTweens();
        }
    } while (window != nullptr && !glfwWindowShouldClose(window));
}

void Core::simulate(float step) {
    if (scheduler != nullptr) {
        // Order within a step: scheduled tasks, then tweens, then update listeners.
        scheduler->tick(step);
    }
    detail::tickTweener(tweener.get(), step);
    if (eventDispatcher != nullptr) {
        eventDispatcher->update.dispatch(step);
    }
}

void Core::deleteReplacedScenes() {
    // Returning early avoids taking the lock on passes with nothing to delete.
    if (replacedScenes.empty()) {
        return;
    }
    const auto lock = getSceneLock();
    for (Scene* replaced : std::exchange(replacedScenes, {})) {
        delete replaced;
    }
}

void Core::redraw() {
    std::unique_lock lock = getSceneLock();
    // The renderer's skip is done only while skipFrames is positive. setScene sets it to 1, so one
    // frame is skipped after each scene change.
    if (skipFrames > 0) {
        --skipFrames;
        detail::skipRendererFrame(renderer.get());
    }
    if (scene != nullptr) {
        scene->updateTransformation(false, false);
        scene->updateCombinedTransformation(nullptr, false);
        scene->updateVertices(false);
    }
    // A refill covers a rebuild, so it clears both flags.
    if (refillPending) {
        refillPending = false;
        rebuildPending = false;
        detail::refillRenderer(renderer.get(), scene);
    } else if (rebuildPending) {
        rebuildPending = false;
        detail::rebuildRendererBatches(renderer.get());
    }
    detail::renderFrame(renderer.get());
    // The wait for the frame slot and the presentation run without the lock, so other threads can
    // take it.
    lock.unlock();
    // Without a window nothing is presented, so there is no frame to pace.
    if (!variableStep && window != nullptr) {
        lastFrameIndex = detail::waitForFrameSlot(frameTime, lastFrameIndex);
    }
    detail::presentFrame(renderer.get());
    if (eventDispatcher != nullptr) {
        // The lock is taken again for frameEnd listeners, which may touch the scene.
        lock.lock();
        eventDispatcher->frameEnd.dispatch();
    }
}

void Core::setScene(Scene* next) {
    // The replaced scene may be running the listener that replaces it: it lives until
    // the next pass. A scene made current again must not be deleted then.
    if (scene != nullptr && scene != next) {
        replacedScenes.push_back(scene);
    }
    if (next != nullptr) {
        // Removing next from the list means a scene made current again is not deleted at the next
        // pass.
        std::erase(replacedScenes, next);
    }
    // Each scene starts at normal speed.
    timeScale = 1.0f;
    scene = next;
    if (scene != nullptr) {
        scene->initialize();
    }
    skipFrames = 1;
    refillPending = true;
}

void Core::exit() {
    if (window == nullptr) {
        return;
    }
    removeFocusCallback();
    glfwHideWindow(window);
    // The loop ends after the current pass, when it checks the close flag.
    glfwSetWindowShouldClose(window, GLFW_TRUE);
}

void Core::destroyWindow() {
    stopFullScreenPresentation();
    if (window != nullptr) {
        glfwDestroyWindow(window);
        window = nullptr;
    }
}

void Core::removeFocusCallback() {
    glfwSetWindowFocusCallback(window, nullptr);
}

void Core::stopFullScreenPresentation() {
    if (fullScreenPresentation == nullptr) {
        return;
    }
    // Its listeners point at it.
    if (eventDispatcher != nullptr) {
        eventDispatcher->fullScreenEntered.detach(this);
        eventDispatcher->fullScreenExited.detach(this);
        eventDispatcher->occlusionChanged.detach(this);
    }
    fullScreenPresentation.reset();
}

bool Core::isFullScreenActive() const {
    return fullScreenPresentation != nullptr && fullScreenPresentation->isActive();
}

bool Core::isFullScreenApplied() const {
    return fullScreenPresentation != nullptr && fullScreenPresentation->isApplied();
}

void Core::setFramerateLimit(int limit) {
    // A negative limit would make the step negative and the fixed-step loop endless.
    const int rate = limit > 0 ? limit : 60;
    fixedStep = 1.0f / static_cast<float>(rate);
    frameTime = 1.0 / static_cast<double>(rate);
    // With vsync on, presentation paces frames, so steps follow real time.
    variableStep = limit <= 0 || vsync;
}

void Core::setVsyncEnabled(bool on) {
    vsync = on;
    detail::applyVsync(renderer.get(), on);
}

void Core::setPaused(bool pause) {
    paused = pause;
}

void Core::setCursorVisible(bool visible) {
    cursorVisible = visible;
    if (window != nullptr) {
        glfwSetInputMode(window, GLFW_CURSOR, visible ? GLFW_CURSOR_NORMAL : GLFW_CURSOR_HIDDEN);
    }
}

void Core::setResolution(Vector2<int> value) {
    resolution = Vector2<float>(value);
}

Pool* Core::getPool(unsigned size) {
    for (Pool& pool : pools) {
        // A pool is reused for each object size, and a new one is made for a size not seen before.
        if (pool.getSize() == size) {
            return &pool;
        }
    }
    pools.emplace_front(size);
    return &pools.front();
}

int Core::getPooledObjectCount() const {
    int count = 0;
    for (const Pool& pool : pools) {
        count += pool.getUsedCount();
    }
    return count;
}

std::unique_lock<std::recursive_mutex> Core::getSceneLock() {
    return std::unique_lock<std::recursive_mutex>(sceneMutex);
}

std::unique_lock<std::recursive_mutex> Core::getSceneLock(std::try_to_lock_t) {
    // The returned lock may not own the mutex, so callers must check owns_lock before touching the
    // scene.
    return std::unique_lock<std::recursive_mutex>(sceneMutex, std::try_to_lock);
}

void Core::saveScreenshot(const std::string& path) {
    detail::requestScreenshot(renderer.get(), path);
}

} // namespace vn
