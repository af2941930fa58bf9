#include "game/puzzle/end/EndChoices.h"

#include "engine/vn.h"
#include "game/shell/Stats.h"
#include "game/shell/Texts.h"
#include "game/shell/shared/TextMarkup.h"

#include <fmt/format.h>

#include <algorithm>

namespace {

constexpr int levelsPerChapter = 20;
constexpr int lastChapterTipLevel = 75; // past it no tip about unlocking chapters
const std::string undoMarker = "#Undo";
const std::string chapterMarker = "#Chapter ";

bool isChapterTip(const std::string& tip) {
    return tip.find(chapterMarker) != std::string::npos;
}

} // namespace

int random(int min, int max) {
    const auto span = static_cast<std::uint32_t>(max - min) + 1u;
    const std::uint32_t value = vn::getGenerator()();
    return min + static_cast<int>(span == 0 ? value : value % span);
}

bool isChapterEnd(const Stats& stats, int level) {
    if (level <= 0 || level % levelsPerChapter != 0) {
        return false;
    }
    const auto chapter = static_cast<std::size_t>((level - 1) / levelsPerChapter);
    return chapter < stats.chapters.size() &&
           (stats.chapters[chapter] & Stats::chapterEndingSeen) == 0;
}

int chooseTip(const std::vector<std::string>& tips, std::array<int, 5>& recent, int level) {
    if (tips.empty()) {
        return -1;
    }
    const auto count = static_cast<int>(tips.size());
    const auto excluded = [&](int i, bool history, bool chapters) {
        if (history && std::find(recent.begin(), recent.end(), i) != recent.end()) {
            return true;
        }
        return chapters && level > lastChapterTipLevel &&
               isChapterTip(tips[static_cast<std::size_t>(i)]);
    };
    // The rules as given; a list too short for them drops the history, then the
    // chapter rule.
    bool history = true;
    bool chapters = true;
    const auto anyLeft = [&] {
        for (int i = 0; i < count; ++i) {
            if (!excluded(i, history, chapters)) {
                return true;
            }
        }
        return false;
    };
    if (!anyLeft()) {
        history = false;
        if (!anyLeft()) {
            chapters = false;
        }
    }
    int chosen = 0;
    do {
        chosen = static_cast<int>(vn::getGenerator()() % static_cast<std::uint32_t>(count));
    } while (excluded(chosen, history, chapters));
    std::copy_backward(recent.begin(), recent.end() - 1, recent.end());
    recent[0] = chosen;
    return chosen;
}

std::string tipText(std::string tip, const Texts& texts, Controls scheme) {
    const auto undo = tip.find(undoMarker);
    if (undo != std::string::npos) {
        std::string control =
            texts.controlNames[Texts::UndoControl][static_cast<std::size_t>(scheme)];
        int first = 0;
        int last = 0;
        static_cast<void>(extractHighlight(control, &first, &last, 0));
        tip.replace(undo, undoMarker.size(), control);
    }
    const auto chapter = tip.find(chapterMarker);
    if (chapter != std::string::npos) {
        tip.erase(chapter, chapterMarker.size());
    }
    return tip;
}

std::string formatLevelTime(float seconds) {
    const int whole = std::max(0, static_cast<int>(seconds));
    return fmt::format("{}' {:02}\"", whole / 60, whole % 60);
}

ContinueTarget continueTarget(Stats& stats, int level) {
    using Kind = ContinueTarget::Kind;
    const int last = stats.last;
    if (level % levelsPerChapter == 0) {
        return {Kind::ChapterEnding, (last - 2) / levelsPerChapter};
    }
    const auto openAt = [](int target) {
        if (target > 0) {
            return ContinueTarget{Kind::Level, target};
        }
        return ContinueTarget{};
    };
    if (stats.playStarLevel) {
        const auto withoutStar = [&stats](int n) {
            return stats.levels[static_cast<std::size_t>(n - 1)] != Stats::levelSolvedWithStar;
        };
        for (int n = std::max(last, 1); n <= Stats::levelCount; ++n) {
            if (withoutStar(n)) {
                return {Kind::Level, n};
            }
        }
        for (int n = 1; n < last && n <= Stats::levelCount; ++n) {
            if (withoutStar(n)) {
                return {Kind::Level, n};
            }
        }
        stats.playStarLevel = false;
        return last >= Stats::levelCount ? ContinueTarget{Kind::Menu, 0} : openAt(last);
    }
    return last > Stats::levelCount ? ContinueTarget{Kind::Menu, 0} : openAt(last);
}
