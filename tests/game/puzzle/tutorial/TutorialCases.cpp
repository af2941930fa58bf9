#include "tests/game/puzzle/tutorial/TutorialCases.h"

void PrintTo(const GridCell& cell, std::ostream* out) {
    *out << "(" << cell.column << ", " << cell.row << ")";
}

namespace tutorialtest {

const std::vector<ScriptCase>& scriptCases() {
    static const std::vector<ScriptCase> cases = {
        // The ghost charges its four neighbours; pushed again, it takes the charges away.
        {TutorialType::Normal,
         ".o.|ogo|.o.",
         "",
         {{{1, 1}, ".x.|xgx|.x."}, {{1, 1}, ".o.|ogo|.o."}},
         {"tip 0", "tip 1", "tip 2", "tip control", "push", "tip 5", "tip 6", "push", "tip 7",
          "tip 8"}},
        // Ghost, then the charged block: it discharges. After the reset the other order
        // charges all five.
        {TutorialType::Extra,
         "oo.|goo|o..",
         "",
         {{{0, 1}, "xo.|gxo|x.."},
          {{1, 1}, "xx.|gox|x.."},
          {{1, 1}, "ox.|gox|o.."},
          {{0, 1}, "xx.|gxx|x.."}},
         {"push", "push", "tip 0", "tip 1", "tip 2", "push", "push", "tip 3", "tip 4"}},
        {TutorialType::Square, "ooo|oso|ooo", "", {{{1, 1}, "xxx|xsx|xxx"}}, {"push", "tip 0"}},
        // The arrow charges above, right, below and left, turning after each push.
        {TutorialType::Directional,
         ".o.|oAo|.o.",
         "",
         {{{1, 1}, ".x.|o>o|.o."},
          {{1, 1}, ".x.|ovx|.o."},
          {{1, 1}, ".x.|o<x|.x."},
          {{1, 1}, ".x.|xAx|.x."}},
         {"push", "push", "push", "push", "tip 0", "tip 1"}},
        // The block beside the bomb sets it off: all eight discharged. Then one bomb sets
        // off the other.
        {TutorialType::Explosive,
         "..x..|..x..|xxbxx|..x..|..x..",
         ".....|.x.x.|xbxbx|.x.x.|.....",
         {{{1, 2}, "..o..|..o..|ooboo|..o..|..o.."}, {{1, 2}, ".....|.o.o.|obobo|.o.o.|....."}},
         {"push", "tip 0", "tip 1", "tip 2", "push", "tip 3"}},
        // One charge goes round clockwise; on the short board the charges turn the other
        // way and fall off the missing cell below.
        {TutorialType::Special,
         ".x.|o+o|.o.",
         ".x.|o-x",
         {{{1, 1}, ".o.|o+x|.o."},
          {{1, 1}, ".o.|o+o|.x."},
          {{1, 1}, ".o.|x+o|.o."},
          {{1, 1}, ".x.|o+o|.o."},
          {{1, 1}, ".x.|x-o"},
          {{1, 1}, ".o.|x-o"},
          {{1, 1}, ".o.|o-o"},
          {{1, 1}, ".o.|o-o"}},
         {"push", "push", "push", "push", "tip 0", "push", "push", "push", "push", "tip 1",
          "tip 2"}},
    };
    return cases;
}

std::string kindName(TutorialType type) {
    static const char* const names[] = {"Normal",      "Extra",     "Square",
                                        "Directional", "Explosive", "Special"};
    const int index = static_cast<int>(type);
    return index >= 0 && index < 6 ? names[index] : "Unknown";
}

} // namespace tutorialtest
