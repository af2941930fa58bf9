/*
 * Turns the seven subtitle durations into the intro's cue times. makeIntroTimeline chains each cue
 * onto an earlier one with fixed gaps, so a longer line shifts every cue after it. subtitleTiming
 * splits one line's duration into its fade and cover-slide phases. The first half counts from
 * start and ends at the scenery switch; the second half counts from that switch, which is why
 * IntroTimeline::absolute adds first.scenery.
 */
#include "game/story/IntroTimeline.h"

#include <algorithm>

IntroTimeline makeIntroTimeline(const std::array<float, IntroTimeline::lineCount>& durations) {
    // Negative durations are clamped to 0 here, so no cue can land before the cue it is chained
    // to.
    std::array<float, IntroTimeline::lineCount> d{};
    std::transform(durations.begin(), durations.end(), d.begin(),
                   [](float duration) { return std::max(duration, 0.0f); });

    IntroTimeline timeline;
    IntroTimeline::FirstHalf& first = timeline.first;
    first.line0 = 6.625f;
    first.line1 = first.line0 + d[0] + 0.75f;
    first.curtain = first.line1 + d[1];
    first.logoTurn = first.curtain + 0.25f;
    first.line2 = first.logoTurn + 8.0f;
    first.particles = first.logoTurn + 8.75f;
    first.logoFade = first.particles + 0.375f;
    first.aberration = first.logoFade + 0.75f;
    first.zoom = first.aberration + 9.25f;
    first.line3 = first.zoom + 5.625f;
    first.scenery = first.line3 + d[3] / 2.0f;

    IntroTimeline::SecondHalf& second = timeline.second;
    second.scenery = d[3] / 2.0f + 1.25f; // 1.25 s after line 3 has ended
    second.swarm = second.scenery + 1.625f;
    second.frames = second.swarm - 0.25f;
    second.ringRelease = second.swarm + 0.25f;
    second.pictureRelease = second.ringRelease + 2.0f;
    second.grading = second.pictureRelease + 3.0f;
    second.settle = second.grading + 1.5f;
    second.lightsDim = second.grading + 2.25f;
    second.tint = second.grading + 3.5f;
    second.attractor = second.grading + 6.25f;
    second.ringBurst = second.attractor + attractorPhaseLength;
    second.centreZoom = second.attractor + 11.875f;
    second.fadeToBlack = second.centreZoom + 4.25f;
    second.blackout = second.fadeToBlack + 2.0f;
    second.line4 = second.fadeToBlack + 2.125f;
    second.line5 = second.line4 + d[4] + 0.5f;
    second.line6 = second.line5 + d[5] + 0.5f;
    second.handOver = second.line6 + d[6];
    return timeline;
}

SubtitleTiming subtitleTiming(float duration) {
    SubtitleTiming timing;
    // The hold is whatever remains after both fades. For 5 s it is 5 - 1.5 - 1 = 2.5, so shown() =
    // 5; for 2 s the hold clamps to 0 and the line still shows for 2.5 s.
    timing.fadeOutDelay = std::max(duration - timing.fadeIn - timing.fadeOut, 0.0f);
    // A line too short for both slides lets the cover finish sliding away first.
    timing.coverBack =
        std::max(timing.shown() - timing.coverSlide, timing.coverAway + timing.coverSlide);
    return timing;
}
