/*
 * Reads the generator's two text formats: mask files become named grids of kind letters, and plan
 * files become one LevelPlan per level line. Both parsers walk the text line by line and count
 * lines, so every std::runtime_error names the line that failed. The helpers split text on a
 * separator and turn the pieces into whole numbers, cells, cell lists and symmetry kinds. Each
 * helper throws instead of returning a partial value, so a parse yields either every entry or an
 * exception.
 */
#include "tools/levels/Plan.h"

#include <fmt/format.h>

#include <charconv>
#include <sstream>
#include <stdexcept>

namespace levels {

namespace {

// Empty pieces are dropped, so runs of separators and leading or trailing ones count as one:
// "a,,b" split on ',' gives two words, and an empty line gives none.
std::vector<std::string> words(const std::string& line, char separator = ' ') {
    std::vector<std::string> list;
    std::istringstream stream(line);
    std::string word;
    while (std::getline(stream, word, separator)) {
        if (!word.empty()) {
            list.push_back(word);
        }
    }
    return list;
}

// from_chars must use up the whole text: "12" gives 12, while "12x", an empty text or a value
// outside int's range throws and names the plan line.
int toInt(const std::string& text, int line) {
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size()) {
        throw std::runtime_error(
            fmt::format("plan line {}: \"{}\" is not a whole number", line, text));
    }
    return value;
}

// A cell is written "column,row": "3,5" gives column 3, row 5. Any other number of comma-separated
// pieces throws.
GridCell toCell(const std::string& text, int line) {
    const std::vector<std::string> parts = words(text, ',');
    if (parts.size() != 2) {
        throw std::runtime_error(fmt::format("plan line {}: \"{}\" is not a cell", line, text));
    }
    return {toInt(parts[0], line), toInt(parts[1], line)};
}

// Cells are joined by ';': "1,2;3,4" gives two cells. An empty text gives an empty list, because
// words drops empty pieces.
std::vector<GridCell> toCells(const std::string& text, int line) {
    std::vector<GridCell> cells;
    for (const std::string& part : words(text, ';')) {
        cells.push_back(toCell(part, line));
    }
    return cells;
}

SymmetryKind toSymmetry(const std::string& text, int line) {
    static const std::map<std::string, SymmetryKind> names = {
        {"none", SymmetryKind::None},     {"lr", SymmetryKind::LeftRight},
        {"tb", SymmetryKind::TopBottom},  {"both", SymmetryKind::Both},
        {"half", SymmetryKind::HalfTurn}, {"quarter", SymmetryKind::QuarterTurn},
    };
    const auto found = names.find(text);
    if (found == names.end()) {
        throw std::runtime_error(fmt::format("plan line {}: unknown symmetry \"{}\"", line, text));
    }
    return found->second;
}

} // namespace

// Only the six kind letters of a mask row map to a kind; 'x', '.' and every other letter give
// nullopt, which parsePlan uses to reject palette entries and "new=" values.
std::optional<BlockType> kindFromLetter(char letter) {
    switch (letter) {
    case 'o':
        return BlockType::Normal;
    case 'g':
        return BlockType::Ghost;
    case 's':
        return BlockType::Square;
    case 'b':
        return BlockType::Explosive;
    case 'd':
        return BlockType::Directional;
    case 'p':
        return BlockType::Special;
    default:
        return std::nullopt;
    }
}

// `current` points at the mask being filled. A "mask " line opens a mask, and a blank line closes
// it, so a row after a blank line with no new header throws. Pointers into a std::map stay valid
// as later masks are added.
std::map<std::string, Mask> parseMasks(std::string_view text) {
    std::map<std::string, Mask> masks;
    std::istringstream stream{std::string(text)};
    std::string line;
    Mask* current = nullptr;
    int number = 0;
    while (std::getline(stream, line)) {
        ++number;
        if (line.rfind("mask ", 0) == 0) {
            // The name is the whole rest of the line, spaces included.
            const std::string name = line.substr(5);
            if (masks.count(name)) {
                throw std::runtime_error(fmt::format("masks line {}: \"{}\" twice", number, name));
            }
            current = &masks[name];
            current->name = name;
            continue;
        }
        if (line.empty()) {
            current = nullptr;
            continue;
        }
        // A '#' line is skipped inside or outside a mask and does not close it.
        if (line[0] == '#') {
            continue;
        }
        if (!current) {
            throw std::runtime_error(fmt::format("masks line {}: a row outside a mask", number));
        }
        // Rows may hold only mask letters, and each row must be as wide as the first, so
        // Mask::columns, which reads rows[0], holds for every row.
        if (line.find_first_not_of("x.ogsbdp") != std::string::npos ||
            (!current->rows.empty() && line.size() != current->rows[0].size())) {
            throw std::runtime_error(fmt::format("masks line {}: a bad row \"{}\"", number, line));
        }
        current->rows.push_back(line);
    }
    return masks;
}

// Each line that is not blank and not a '#' comment is split on spaces. The first six fields are
// positional, and the rest are key=value options applied in order, so a repeated key keeps its
// last value.
std::map<int, LevelPlan> parsePlan(std::string_view text) {
    std::map<int, LevelPlan> plans;
    std::istringstream stream{std::string(text)};
    std::string line;
    int number = 0;
    while (std::getline(stream, line)) {
        ++number;
        if (line.empty() || line[0] == '#') {
            continue;
        }
        const std::vector<std::string> fields = words(line);
        if (fields.size() < 6) {
            throw std::runtime_error(fmt::format("plan line {}: six fields at least", number));
        }
        LevelPlan plan;
        plan.level = toInt(fields[0], number);
        plan.mask = fields[1];
        plan.symmetry = toSymmetry(fields[2], number);
        for (const std::string& entry : words(fields[3], ',')) {
            // entry[0] always exists, because words drops empty pieces. "o6" gives Normal with
            // weight 6, and "s" gives Square with weight 1.
            const std::optional<BlockType> kind = kindFromLetter(entry[0]);
            if (!kind) {
                throw std::runtime_error(
                    fmt::format("plan line {}: unknown kind in \"{}\"", number, entry));
            }
            plan.palette.push_back({*kind, entry.size() > 1 ? toInt(entry.substr(1), number) : 1});
        }
        // Slack is one number or a range "low-high": "1-3" gives 1 and 3, and "2" gives 2 for
        // both.
        const std::vector<std::string> slack = words(fields[4], '-');
        plan.slack = toInt(slack.at(0), number);
        plan.largestSlack = slack.size() > 1 ? toInt(slack[1], number) : plan.slack;
        if (slack.size() > 2 || plan.slack < 0 || plan.largestSlack < plan.slack) {
            throw std::runtime_error(
                fmt::format("plan line {}: a bad slack \"{}\"", number, fields[4]));
        }
        plan.target = std::stod(fields[5]);
        // A key written without '=' gets an empty value, which toInt rejects for the numeric keys.
        for (std::size_t i = 6; i < fields.size(); ++i) {
            const std::size_t equals = fields[i].find('=');
            const std::string key = fields[i].substr(0, equals);
            const std::string value =
                equals == std::string::npos ? "" : fields[i].substr(equals + 1);
            if (key == "seed") {
                plan.seed = toInt(value, number);
            } else if (key == "goal") {
                // "-2..0" gives -2 and 0, and "1" gives 1 for both. The first number is cut at
                // "..", so a leading '-' stays with it.
                const std::size_t dots = value.find("..");
                plan.goalAdjustment = toInt(value.substr(0, dots), number);
                plan.largestGoalAdjustment = dots == std::string::npos
                                                 ? plan.goalAdjustment
                                                 : toInt(value.substr(dots + 2), number);
                if (plan.largestGoalAdjustment < plan.goalAdjustment) {
                    throw std::runtime_error(
                        fmt::format("plan line {}: a bad goal range \"{}\"", number, value));
                }
            } else if (key == "fewest") {
                plan.fewestAtLeast = toInt(value, number);
            } else if (key == "start") {
                plan.start = toCell(value, number);
            } else if (key == "hints") {
                plan.hints = toCells(value, number);
            } else if (key == "stars") {
                plan.stars = toCells(value, number);
            } else if (key == "new" && value.size() == 1 && kindFromLetter(value[0])) {
                plan.newKind = kindFromLetter(value[0]);
            } else {
                throw std::runtime_error(
                    fmt::format("plan line {}: unknown \"{}\"", number, fields[i]));
            }
        }
        // A second line for the same level throws instead of replacing the first.
        if (!plans.emplace(plan.level, plan).second) {
            throw std::runtime_error(
                fmt::format("plan line {}: level {} twice", number, plan.level));
        }
    }
    return plans;
}

} // namespace levels
