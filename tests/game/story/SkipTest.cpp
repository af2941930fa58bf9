/*
 * Tests the hold-to-skip prompt on a headless interface fixture: each test sets `held`, advances
 * time with step, and reads the prompt's opacity, its bars, the count of skips and the
 * SkipProgress audio parameter. The fixture's constructor makes the prompt a child of the scene
 * and counts each onSkip call in `skips`. It also attaches an update handler that passes `held` to
 * setSkipping on every step, so a change to `held` reaches the prompt at the next step's update
 * event. The destructor removes that handler.
 */
#include "game/story/Skip.h"

#include "tests/game/support/InterfaceFixture.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using uitest::InterfaceFixture;

// A prompt fed by the update event, as its owners feed it, from `held`.
class SkipTest : public InterfaceFixture {
protected:
    SkipTest() {
        skip = scene->create<Skip>(static_cast<vn::Node*>(scene), 100000);
        skip->onSkip = [this]() { ++skips; };
        // Attached with the fixture as its owner, so the destructor can remove it by that owner.
        core.getEventDispatcher()->update.attach(this, [this](float) {
            skip->setSkipping(held);
            return true;
        });
    }
    // Removes everything attached with this fixture as owner, including the update handler from
    // the constructor.
    ~SkipTest() override { core.getEventDispatcher()->detachAll(this); }

    // A hold counts only with both set, as AHoldCountsOnlyWhenReadyAndEnabled checks case by case.
    void readyAndEnabled() {
        skip->ready = true;
        skip->setEnabled(true);
    }
    // The fraction of the bar filled: the progress bar's width over the shadow bar's, which spans
    // the whole text. It is 0 at the start, where the progress bar's x scale is 0.
    [[nodiscard]] float filled() const {
        return skip->progressBar->getScale().x / skip->shadowBar->getScale().x;
    }

    Skip* skip = nullptr;
    bool held = false;
    int skips = 0;
};

TEST_F(SkipTest, LaysOutTheTextOverABarAsLongAsTheText) {
    // 7 % of 1080 down, the text's size (28) half of it left of that.
    const float width = skip->label->getSize().x;
    EXPECT_EQ(skip->label->getPosition(), vn::Vector2<float>(61.0f, 75.0f));
    EXPECT_EQ(skip->label->getString(), "Hold to skip");
    EXPECT_EQ(skip->shadowBar->getScale(), vn::Vector2<float>(width, 3.0f));
    EXPECT_EQ(skip->trackBar->getScale(), vn::Vector2<float>(width, 3.0f));
    EXPECT_EQ(skip->progressBar->getScale(), vn::Vector2<float>(0.0f, 3.0f));
    // The track bar starts at the text's right end, 61 + width, while the shadow bar starts 2
    // pixels right of the label.
    EXPECT_EQ(skip->trackBar->getPosition().x, 61.0f + width);
    EXPECT_EQ(skip->shadowBar->getPosition().x, 63.0f);
    // The prompt starts fully transparent.
    EXPECT_EQ(skip->getOpacity(), 0.0f);
}

TEST_F(SkipTest, AHoldCountsOnlyWhenReadyAndEnabled) {
    const struct {
        bool ready;
        bool enabled;
        bool counts;
    } cases[] = {{false, false, false}, {true, false, false}, {false, true, false},
                 {true, true, true}};
    // Only the last case, ready and enabled, counts. A hold of 0.25 s is far short of the full
    // hold, so no case skips.
    for (const auto& c : cases) {
        skip->ready = c.ready;
        skip->setEnabled(c.enabled);
        held = true;
        step(0.25f);
        EXPECT_EQ(skip->skipping, c.counts) << c.ready << c.enabled;
        EXPECT_EQ(skip->getOpacity() > 0.0f, c.counts) << c.ready << c.enabled;
        held = false;
        step(1.5f); // released: faded out and reset
    }
    EXPECT_EQ(skips, 0);
}

TEST_F(SkipTest, AFullHoldSkipsOnceAndThePromptIgnoresInputAfterwards) {
    readyAndEnabled();
    held = true;
    // 2.2 s is just under Skip::holdTime (2.25 s), so nothing fires yet. The next 0.1 s passes it,
    // and the skip fires once.
    step(2.2f);
    EXPECT_EQ(skips, 0);
    EXPECT_NEAR(skip->getOpacity(), 1.0f, 1e-6f);
    step(0.1f);
    EXPECT_EQ(skips, 1);
    EXPECT_TRUE(skip->done);
    EXPECT_FALSE(skip->enabled);
    EXPECT_NEAR(parameter(Parameter::SkipProgress), 1.0f, 1e-3f);

    // 0.6 s after the skip, the prompt has faded out.
    step(0.6f);
    EXPECT_EQ(skip->getOpacity(), 0.0f);
    held = false;
    step(0.5f);
    // Enabling again after done does not bring it back: a further 3 s hold neither skips nor shows
    // the prompt.
    skip->setEnabled(true);
    held = true;
    step(3.0f);
    EXPECT_EQ(skips, 1);
    EXPECT_EQ(skip->getOpacity(), 0.0f);
}

TEST_F(SkipTest, AHoldResumedBeforeThePromptFadedCompletesTheRestOfTheBar) {
    readyAndEnabled();
    held = true;
    step(1.0f);
    held = false;
    step(0.5f);
    const float frozen = filled();
    // Eased, so not proportional to the time held: more than 1/2.25 of the bar.
    EXPECT_GT(frozen, 0.3f);
    EXPECT_LT(frozen, 0.6f);
    // The track bar covers exactly the part the progress bar has not filled.
    EXPECT_FLOAT_EQ(filled() + skip->trackBar->getScale().x / skip->shadowBar->getScale().x,
                    1.0f);
    EXPECT_EQ(skips, 0);

    // Pressed again 0.7 s after the release, while the prompt fades: the rest of the bar
    // takes (1 - frozen) x 2.25 s.
    step(0.2f);
    EXPECT_GT(skip->getOpacity(), 0.0f);
    held = true;
    // If frozen were 0.4, remaining would be 0.6 × 2.25 = 1.35 s. Stopping 0.05 s short does not
    // skip, and 0.05 s past does.
    const float remaining = (1.0f - frozen) * Skip::holdTime;
    step(remaining - 0.05f);
    EXPECT_EQ(skips, 0);
    step(0.1f);
    EXPECT_EQ(skips, 1);
}

TEST_F(SkipTest, AHoldLongAfterAReleaseStartsFromAnEmptyBar) {
    readyAndEnabled();
    held = true;
    step(1.5f);
    held = false;
    step(1.1f); // the prompt has faded and its bar was reset
    EXPECT_EQ(skip->getOpacity(), 0.0f);
    EXPECT_EQ(filled(), 0.0f);
    EXPECT_EQ(skip->trackBar->getScale().x, skip->shadowBar->getScale().x);
    held = true;
    step(2.2f);
    EXPECT_EQ(skips, 0);
    step(0.1f);
    EXPECT_EQ(skips, 1);
}

TEST_F(SkipTest, SkipProgressFallsHalfASecondAfterARelease) {
    readyAndEnabled();
    held = true;
    step(1.0f);
    held = false;
    step(1.0f / 60.0f); // the step that sees the release
    const float reached = parameter(Parameter::SkipProgress);
    EXPECT_GT(reached, 0.3f);
    // The release step plus 0.45 s stays under 0.5 s, so the value is held. At 0.75 s it is
    // falling, and by 1.05 s it has reached 0.
    step(0.45f);
    EXPECT_FLOAT_EQ(parameter(Parameter::SkipProgress), reached);
    step(0.3f);
    EXPECT_LT(parameter(Parameter::SkipProgress), reached);
    EXPECT_GT(parameter(Parameter::SkipProgress), 0.0f);
    step(0.3f);
    EXPECT_EQ(parameter(Parameter::SkipProgress), 0.0f);
}

TEST_F(SkipTest, DisablingDuringAHoldCancelsTheSkip) {
    readyAndEnabled();
    held = true;
    step(1.0f);
    skip->setEnabled(false);
    step(0.6f);
    EXPECT_FALSE(skip->skipping); // the next step ran the release
    step(3.0f);
    EXPECT_EQ(skips, 0);
    EXPECT_EQ(skip->getOpacity(), 0.0f);
    // A cancelled hold does not mark the prompt done.
    EXPECT_FALSE(skip->done);
}

} // namespace
