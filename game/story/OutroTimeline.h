#pragma once

#include <vector>

class Texts;

// The chapter ending's master timeline, worked out from the durations of the chapter's
// narration lines (in seconds) and the number of its shapes. Pure arithmetic, no window.
//
// Seconds after Outro::start (m lines of durations d):
//
//   line 0 at 7.125, shown d0 + 1       line i at the end of line i - 1 plus 0.5
//   the reveal E = 8.125 + sum(d) + 0.5 m: the cover fades, the frame grows, the view zooms
//   E + 5.5 "Outro/Transformation"     E + 6.0 the first shape, then one every 2.75 s
//
// The music starts 5.625 s after Outro::initialize, positioned so that its closing mark
// (159.375 s into the piece) comes `musicElapsed` seconds later.
struct OutroTimeline {
    struct Line {
        float start = 0.0f;    // seconds after Outro::start
        float duration = 0.0f; // seconds on screen
    };
    std::vector<Line> lines;
    float reveal = 0.0f;       // E: seconds after Outro::start
    float musicFade = 0.0f;    // x: the music's fade-in, seconds
    float musicElapsed = 0.0f; // T: seconds from the music's start to its closing mark
};

[[nodiscard]] OutroTimeline makeOutroTimeline(const std::vector<float>& lineDurations,
                                              int setCount);

// The timeline of a chapter's ending (0 to 4) from the durations of its narration lines in
// the texts.
[[nodiscard]] OutroTimeline makeOutroTimeline(const Texts& texts, int chapter, int setCount);
