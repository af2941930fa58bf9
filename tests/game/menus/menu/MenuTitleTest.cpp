// The title screen: the "Start" task, the loader thread, the input held meanwhile and
// the hand-over to the main menu.
#include "game/menus/menu/Menu.h"
#include "game/shell/background/Clouds.h"
#include "game/shell/input/Input.h"
#include "tests/game/menus/menu/MenuFixture.h"

#include <GLFW/glfw3.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace {

using menutest::MenuFixture;

// Holds a mutex on a thread of its own (a std::mutex is unlocked by its owner) until
// released, so that the loader thread waits in Stats::load meanwhile.
class MutexHold {
public:
    // The constructor returns only once the helper thread owns the mutex, so the caller can
    // trigger the loader immediately without it winning the race for the lock.
    explicit MutexHold(std::mutex& mutex)
        : thread([this, &mutex] {
              // Held for the whole lambda, so the mutex stays locked until release() lets the
              // lambda return.
              const std::lock_guard held(mutex);
              std::unique_lock lock(state);
              locked = true;
              changed.notify_all();
              // The wait drops `state` but not `held`; `mutex` is unlocked only after `releasing`
              // becomes true.
              changed.wait(lock, [this] { return releasing; });
          }) {
        std::unique_lock lock(state);
        changed.wait(lock, [this] { return locked; });
    }
    // Calling release() again after an explicit call is harmless: the flag is already set and the
    // thread is no longer joinable.
    ~MutexHold() { release(); }
    MutexHold(const MutexHold&) = delete;
    MutexHold& operator=(const MutexHold&) = delete;

    void release() {
        {
            const std::lock_guard lock(state);
            // Set under `state` so the helper's wait predicate cannot miss it between checking and
            // sleeping.
            releasing = true;
        }
        changed.notify_all();
        if (thread.joinable()) {
            // After the join, `mutex` is free, so a loader blocked on it can proceed.
            thread.join();
        }
    }

private:
    std::mutex state;
    std::condition_variable changed;
    bool locked = false;
    bool releasing = false;
    // Declared last so that `state`, `changed` and both flags are constructed before the thread's
    // lambda first touches them.
    std::thread thread;
};

class MenuTitleTest : public MenuFixture {
protected:
    void press(int key) { core->getEventDispatcher()->keyPressed.dispatch(key); }

    // Steps until the loader is done and the pages are built; false after seconds of
    // real time.
    bool waitForPages(float seconds) {
        // The deadline is in real time, not game time, because the loader runs on its own thread;
        // for example, 5.0 seconds gives 5000 ms.
        const auto end = std::chrono::steady_clock::now() +
                         std::chrono::milliseconds(static_cast<int>(seconds * 1000.0f));
        while (menu->mainSubmenu == nullptr && std::chrono::steady_clock::now() < end) {
            // Each pass advances the game by one 60 Hz frame, which lets the menu pick up the
            // finished loader, and then sleeps 2 ms so the loader thread gets CPU time.
            step(1.0f / 60.0f);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        // Checked again after the loop, so pages built on the final step still count as success.
        return menu->mainSubmenu != nullptr;
    }
};

TEST_F(MenuTitleTest, AKeyAfterTheTitleHasSettledLoadsAndTheMainMenuArrives) {
    initializeEvents(core.get());
    open("Start", 0.05f);
    EXPECT_EQ(menu->output->getName(), "Output");
    ASSERT_NE(menu->getChild("Logo"), nullptr);
    EXPECT_EQ(menu->mainSubmenu, nullptr) << "no page before the progress is read";
    EXPECT_EQ(gameData.color, menuColor);

    // The total elapsed time is 0.05 + 2.95 = 3.0 s when A is pressed.
    step(2.95f);
    press(GLFW_KEY_A);
    EXPECT_FALSE(menu->loadingStarted) << "3 s in, a key does nothing";
    // 4.65 s elapsed with nothing waiting, then 4.80 s after the next step, so the task fires
    // between the two.
    step(1.65f); // 4.65 s
    EXPECT_FALSE(gameData.menuStartWaiting);
    step(0.15f);
    EXPECT_TRUE(gameData.menuStartWaiting) << "the \"Start\" task ran at 4.75 s";

    // Taken before the press, so the loader blocks inside Stats::load and the blocked-input state
    // can be observed for as long as needed.
    MutexHold hold(gameData.stats.mutex);
    press(GLFW_KEY_SPACE);
    EXPECT_TRUE(menu->loadingStarted);
    EXPECT_TRUE(core->inputBlocked) << "keys and clicks are dropped while the loader runs";
    press(GLFW_KEY_ENTER); // a second press changes nothing
    step(0.5f);
    EXPECT_TRUE(core->inputBlocked);
    EXPECT_EQ(menu->mainSubmenu, nullptr);
    EXPECT_TRUE(gameData.menuStartWaiting);

    hold.release();
    ASSERT_TRUE(waitForPages(5.0f));
    EXPECT_FALSE(core->inputBlocked);
    EXPECT_FALSE(gameData.menuStartWaiting);
    EXPECT_EQ(gameData.returnTo, "");
    // The pages exist but the menu is neither ready nor interactive yet; both follow later on the
    // game clock.
    EXPECT_FALSE(menu->ready);
    EXPECT_FALSE(menu->mainSubmenu->interactive);

    step(0.8f);
    EXPECT_TRUE(menu->ready);
    EXPECT_EQ(menu->currentSubmenu, menu->mainSubmenu);
    const int row = menu->mainSubmenu->index;
    step(1.0f);
    move(Direction::Down);
    EXPECT_EQ(menu->mainSubmenu->index, row) << "not interactive before 2.875 s";
    step(1.2f);
    EXPECT_TRUE(menu->mainSubmenu->interactive);
    move(Direction::Down);
    EXPECT_NE(menu->mainSubmenu->index, row);

    // By now the title pieces have been removed and the scenery has settled to its menu values.
    step(3.0f);
    EXPECT_EQ(menu->logo, nullptr);
    EXPECT_EQ(menu->titleBackground, nullptr);
    EXPECT_EQ(menu->getChild("Logo"), nullptr);
    EXPECT_EQ(menu->output->getScale(), (vn::Vector2<float>{1.0f, 1.0f}));
    EXPECT_NEAR(menu->backgroundNode->getOpacity(), 0.5625f, 1e-3f);
    EXPECT_FLOAT_EQ(menu->cloudsBack->speed, 1.0f);
    EXPECT_FLOAT_EQ(menu->cloudsFront->speed, -0.75f);
}

TEST_F(MenuTitleTest, ADamagedProgressFileLeavesTheProgressOfTheBackups) {
    Stats saved;
    saved.reset(true);
    saved.levels[0] = Stats::levelSolved;
    saved.levels[1] = Stats::levelUnlocked;
    saved.last = 2;
    saved.save(false);
    // The Stats file no longer parses, and the in-memory stats are reset, so the solved level and
    // `last` can only come back from the other saved copies.
    dataFolder.write("Stats", "{\"version\": broken");
    gameData.stats.reset(false);

    // Opened at 4.85 s, past the "Start" task, so startLoading can be called directly without a
    // key press.
    open("Start", 4.85f);
    ASSERT_TRUE(gameData.menuStartWaiting);
    menu->startLoading();
    ASSERT_TRUE(waitForPages(5.0f));
    step(2.0f);
    EXPECT_EQ(gameData.stats.levels[0], Stats::levelSolved);
    EXPECT_EQ(gameData.stats.last, 2);
    EXPECT_EQ(rowTexts(menu->mainSubmenu).front(), "Continue");
    EXPECT_EQ(menu->currentSubmenu, menu->mainSubmenu);
}

TEST_F(MenuTitleTest, WithTheMouseThePointerComesBackWhenLoadingEnds) {
    gameData.controls = Controls::Mouse;
    open("Start", 4.85f);
    vn::Node* cursor = menu->getChild("Cursor");
    ASSERT_NE(cursor, nullptr);
    EXPECT_EQ(cursor->getOpacity(), 0.0f) << "hidden on the title screen";
    menu->startLoading();
    ASSERT_TRUE(waitForPages(5.0f));
    step(0.2f);
    EXPECT_NEAR(cursor->getOpacity(), 1.0f, 1e-4f);
}

TEST_F(MenuTitleTest, TheSceneWaitsForItsLoaderWhenItGoes) {
    // Atomic because the releaser thread writes it while this thread reads it.
    std::atomic<bool> released = false;
    auto* early = new scenes::Menu(core.get());
    {
        MutexHold hold(gameData.stats.mutex);
        early->startLoading();
        std::thread releaser([&hold, &released] {
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
            released = true;
            hold.release();
        });
        const auto start = std::chrono::steady_clock::now();
        // Deleting the scene must block until the releaser frees the mutex about 200 ms later; the
        // check uses 150 ms to leave room for timer slack.
        delete early; // joins the loader, which waits for the progress
        const auto waited = std::chrono::steady_clock::now() - start;
        releaser.join();
        EXPECT_TRUE(released);
        EXPECT_GE(waited, std::chrono::milliseconds(150));
    }
    // Checked after `hold` is destroyed; its second release() does nothing.
    EXPECT_TRUE(gameData.stats.loaded);
    EXPECT_FALSE(core->inputBlocked);
}

} // namespace
