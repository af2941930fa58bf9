#pragma once

#include "engine/vn.h"
#include "game/story/IntroTimeline.h"

#include <string>

// Puts a subtitle line on the story scenes' label: the text, faded in and out over the
// line's timing, played on the label under tag.
inline void playSubtitleLine(vn::Label* label, const std::string& text,
                             const SubtitleTiming& timing, int tag) {
    label->setOpacity(0.0f);
    label->setString(text, true);
    label->play(new vn::Group(true,
                              vn::tweens::Fade::to(label, 1.0f, timing.fadeIn, vn::ease::quadratic),
                              vn::tweens::Fade::to(label, 0.0f, timing.fadeOut, vn::ease::quadratic,
                                                   0, timing.fadeOutDelay)),
                tag);
}
