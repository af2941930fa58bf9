/*
 * Turns the durations of a chapter's narration lines into the ending's schedule: when each line
 * starts and how long it stays up, the reveal after the last line, and the music's fade-in and
 * elapsed time.
 */
#include "game/story/OutroTimeline.h"

#include "game/shell/Texts.h"

namespace {

constexpr float firstLine = 7.125f;
constexpr float firstLineExtra = 1.0f; // the first line stays a second longer
constexpr float lineGap = 0.5f;
constexpr float stepTime = 2.75f;

} // namespace

OutroTimeline makeOutroTimeline(const std::vector<float>& lineDurations, int setCount) {
    OutroTimeline timeline;
    float t = firstLine;
    float narration = 2.375f;
    for (std::size_t i = 0; i < lineDurations.size(); ++i) {
        const float d = lineDurations[i];
        const bool first = i == 0;
        timeline.lines.push_back({t, first ? d + firstLineExtra : d});
        t += first ? d + firstLineExtra + lineGap : d + lineGap;
        narration += d + lineGap;
    }
    timeline.reveal = t;
    timeline.musicFade = narration;
    timeline.musicElapsed = static_cast<float>(setCount + 1) * stepTime + (narration + 6.0f) + 4.5f;
    return timeline;
}

OutroTimeline makeOutroTimeline(const Texts& texts, int chapter, int setCount) {
    std::vector<float> durations;
    // A chapter outside the texts gives no lines, so the reveal falls at 7.125.
    if (chapter >= 0 && static_cast<std::size_t>(chapter) < texts.chapterSubtitles.size()) {
        for (const Subtitle& line : texts.chapterSubtitles[static_cast<std::size_t>(chapter)]) {
            durations.push_back(line.duration);
        }
    }
    return makeOutroTimeline(durations, setCount);
}
