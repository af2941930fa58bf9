#pragma once

#include <array>
#include <cstddef>

// The intro's timeline, worked out from the durations of its seven subtitle lines (in
// seconds; the texts of the chosen language give them). Nothing waits for input: a longer
// line moves every later step by the difference. Pure arithmetic, no window.
//
// First half, seconds after Intro::start (English durations in brackets):
//
//   title 1.0 - 5.5    line 0 (6.625)        line 1 S1 = line 0 + d0 + 0.75 (13.125)
//   curtain A = S1 + d1 (18.875)            logo turn B = A + 0.25 (19.125)
//   line 2 B + 8 (27.125)                   particles C = B + 8.75 (27.875)
//   logo fades D = C + 0.375                aberration E = D + 0.75
//   zoom F = E + 9.25 (38.25)               line 3 G = F + 5.625 (43.875)
//   switch to the scenery H = G + d3 / 2 (46.375)
//
// Second half, seconds after Intro::startGame (absolute English times in brackets):
//
//   scenery T = d3 / 2 + 1.25 (50.125)       frames T1 - 0.25, T1 = T + 1.625
//   ring released T2 = T1 + 0.25 (52.0)      picture released T3 = T2 + 2
//   grading T4 = T3 + 3, settle T4 + 1.5     lights dim T5 = T4 + 2.25, tint T4 + 3.5
//   attractor T6 = T4 + 6.25 (63.25)         ring burst T6 + 9 (72.25)
//   zoom T7 = T6 + 11.875                    fade to black T8 = T7 + 4.25, black T8 + 2 (81.375)
//   line 4 T9 = T8 + 2.125 (81.5)            line 5 S5 = T9 + d4 + 0.5 (87.75)
//   line 6 S6 = S5 + d5 + 0.5 (94.0)         hand-over S6 + d6 (99.375)
struct IntroTimeline {
    static constexpr std::size_t lineCount = 7;

    // Seconds after start().
    struct FirstHalf {
        float title = 1.0f; // the title fades in; it is gone 4.5 s later
        float line0 = 0.0f;
        float line1 = 0.0f;
        float curtain = 0.0f;  // A: the curtain starts sliding off the logo
        float logoTurn = 0.0f; // B
        float line2 = 0.0f;
        float particles = 0.0f;  // C: the logo turns into particles, which fly off
        float logoFade = 0.0f;   // D
        float aberration = 0.0f; // E
        float zoom = 0.0f;       // F
        float line3 = 0.0f;      // G
        float scenery = 0.0f;    // H: initializeGame and startGame
    };
    // Seconds after startGame().
    struct SecondHalf {
        float scenery = 0.0f;        // T: the black cover fades off the scenery
        float frames = 0.0f;         // T1 - 0.25: the screen-edge bars grow
        float swarm = 0.0f;          // T1: the picture's nodes scale
        float ringRelease = 0.0f;    // T2
        float pictureRelease = 0.0f; // T3
        float grading = 0.0f;        // T4
        float settle = 0.0f;         // T4 + 1.5
        float lightsDim = 0.0f;      // T5
        float tint = 0.0f;           // T4 + 3.5
        float attractor = 0.0f;      // T6: attractor phase 0
        float ringBurst = 0.0f;      // T6 + 9: attractor phase 1
        float centreZoom = 0.0f;     // T7
        float fadeToBlack = 0.0f;    // T8
        float blackout = 0.0f;       // T8 + 2: the screen is black
        float line4 = 0.0f;          // T9
        float line5 = 0.0f;          // S5
        float line6 = 0.0f;          // S6
        float handOver = 0.0f;       // S6 + d6: Intro::end
    };

    FirstHalf first;
    SecondHalf second;

    // A second-half time as seconds after start().
    [[nodiscard]] float absolute(float secondHalfTime) const {
        return first.scenery + secondHalfTime;
    }
};

// Seconds from the start of phase 0 to phase 1 of the particle attractor.
inline constexpr float attractorPhaseLength = 9.0f;

// The timeline for the lines' durations (seconds, each at least 0).
[[nodiscard]] IntroTimeline
makeIntroTimeline(const std::array<float, IntroTimeline::lineCount>& durations);

// When the parts of one subtitle line of `duration` seconds happen, in seconds after the
// line starts. The text fades in over 1.5 s and out over the last 1.0 s, so it shows for
// exactly `duration` (at least 2.5 s). The cover over it slides away from 0.5 s for
// 1.125 s, and slides back over it during the last 1.125 s.
struct SubtitleTiming {
    float fadeIn = 1.5f;
    float fadeOutDelay = 0.0f; // after the fade-in has ended
    float fadeOut = 1.0f;
    float coverAway = 0.5f;
    float coverSlide = 1.125f;
    float coverBack = 0.0f;

    [[nodiscard]] float shown() const { return fadeIn + fadeOutDelay + fadeOut; }
};

[[nodiscard]] SubtitleTiming subtitleTiming(float duration);
