/*
 * Writes, reads and checks the proofs that levels can be won. formatCertificate and
 * parseCertificate turn a Certificate into its text and back, one key and value per line, and the
 * small parsers throw std::runtime_error with the line count they are given. checkCertificate
 * rebuilds the level from its file through the game's rules code. It then hands each recorded line
 * to replay, which pushes it through an Attempt one move at a time and reports the first rule it
 * breaks.
 */
#include "tools/levels/Certificate.h"

#include "game/rules/Attempt.h"
#include "game/rules/Collectables.h"
#include "game/rules/LevelFile.h"
#include "game/rules/LevelSetup.h"

#include <fmt/format.h>

#include <algorithm>
#include <charconv>
#include <stdexcept>

namespace levels {

namespace {

// Cells are joined by single spaces with none at either end: (3,1) and (0,2) give "3,1 0,2", and
// no cells give an empty string.
std::string formatCells(const std::vector<GridCell>& cells) {
    std::string text;
    for (const GridCell& cell : cells) {
        text += fmt::format("{}{},{}", text.empty() ? "" : " ", cell.column, cell.row);
    }
    return text;
}

// A subject (2,4) with moves (2,4) and (5,1) named star gives "star 2,4: 2,4 5,1" and a newline;
// with no moves the text ends in ": ", which toCells reads back as no cells.
std::string formatLine(const char* name, const ProofLine& line) {
    return fmt::format("{} {},{}: {}\n", name, line.subject.column, line.subject.row,
                       formatCells(line.moves));
}

// Empty parts are dropped, so doubled, leading or trailing separators are harmless: "a  b " split
// on ' ' gives "a" and "b". The loop stops once find reports no further separator.
std::vector<std::string_view> split(std::string_view text, char separator) {
    std::vector<std::string_view> parts;
    std::size_t begin = 0;
    while (begin <= text.size()) {
        const std::size_t end = text.find(separator, begin);
        const std::string_view part = text.substr(
            begin, end == std::string_view::npos ? std::string_view::npos : end - begin);
        if (!part.empty()) {
            parts.push_back(part);
        }
        if (end == std::string_view::npos) {
            break;
        }
        begin = end + 1;
    }
    return parts;
}

// The whole text must be a number: "12x", an empty text, a leading '+' or a value outside int all
// fail, while a leading '-' is taken.
int toInt(std::string_view text, int line) {
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size()) {
        throw std::runtime_error(fmt::format("line {}: \"{}\" is not a whole number", line, text));
    }
    return value;
}

// The text splits at its first comma, so "1,2,3" hands "2,3" to toInt and fails there.
GridCell toCell(std::string_view text, int line) {
    const std::size_t comma = text.find(',');
    if (comma == std::string_view::npos) {
        throw std::runtime_error(fmt::format("line {}: \"{}\" is not a cell", line, text));
    }
    return {toInt(text.substr(0, comma), line), toInt(text.substr(comma + 1), line)};
}

std::vector<GridCell> toCells(std::string_view text, int line) {
    std::vector<GridCell> cells;
    for (const std::string_view part : split(text, ' ')) {
        cells.push_back(toCell(part, line));
    }
    return cells;
}

// The subject is the cell before the first colon, and the moves are everything after it, possibly
// none.
ProofLine toProofLine(std::string_view text, int line) {
    const std::size_t colon = text.find(':');
    if (colon == std::string_view::npos) {
        throw std::runtime_error(fmt::format("line {}: a line needs \"cell: moves\"", line));
    }
    return {toCell(text.substr(0, colon), line), toCells(text.substr(colon + 1), line)};
}

// Plays a line through the game's model; the problem, or an empty text when it wins on
// its last push and not before.
std::string replay(const Board& board, int limit, int goal, const std::vector<GridCell>& moves,
                   std::optional<GridCell> star) {
    Attempt attempt(board, limit, goal);
    // The star is set before any push, so the first push can be the one that collects it.
    if (star) {
        attempt.setStar(*star);
    }
    if (moves.empty()) {
        return "the line is empty";
    }
    if (static_cast<int>(moves.size()) > limit) {
        return fmt::format("the line has {} moves, more than the {} allowed", moves.size(), limit);
    }
    for (std::size_t i = 0; i < moves.size(); ++i) {
        const GridCell cell = moves[i];
        const Turn turn = attempt.push(cell);
        // Only a Counted push moves the proof forward; a Free push or any other result ends the
        // replay, with pushes numbered from one.
        if (turn.result != PushResult::Counted) {
            return fmt::format("push {} at ({}, {}) {}", i + 1, cell.column, cell.row,
                               turn.result == PushResult::Free ? "changes nothing" : "is refused");
        }
        // A star line must collect the star on its first push, checked straight after it.
        if (i == 0 && star && !attempt.starCollected()) {
            return fmt::format("the first push leaves the star block ({}, {}) discharged",
                               star->column, star->row);
        }
        const bool last = i + 1 == moves.size();
        // The outcome must stay Playing until the last push and be Won after it, so a line that is
        // decided early is rejected.
        if (!last && attempt.outcome() != Outcome::Playing) {
            return fmt::format("the level is decided after push {} of {}", i + 1, moves.size());
        }
        if (last && attempt.outcome() != Outcome::Won) {
            return fmt::format("the line ends with {} of {} blocks charged", attempt.charged(),
                               goal);
        }
    }
    return {};
}

} // namespace

// FNV-1a: each byte is XORed in, then the hash is multiplied by the 64-bit FNV prime. The unsigned
// char cast keeps bytes above 127 from sign-extending, and an empty text gives the starting offset
// unchanged.
std::uint64_t hashLevelText(std::string_view text) {
    std::uint64_t hash = 0xCBF29CE484222325ull;
    for (const char c : text) {
        hash ^= static_cast<unsigned char>(c);
        hash *= 0x100000001B3ull;
    }
    return hash;
}

// parseCertificate skips the leading '#' line. The hash is written as sixteen lowercase hex digits
// and read back in base 16; odds keeps six significant digits, so a round trip can change it
// slightly.
std::string formatCertificate(const Certificate& c) {
    std::string text = fmt::format(
        "# The proof that level {} can be won, replayed by the tests through the game's rules.\n",
        c.level);
    text += fmt::format("level {}\n", c.level);
    text += fmt::format("file {:016x}\n", c.fileHash);
    text += fmt::format("limit {}\n", c.limit);
    text += fmt::format("fewest {}\n", c.fewest);
    text += fmt::format("odds {:.6g}\n", c.odds);
    text += fmt::format("symmetry {}\n", c.symmetry);
    text += fmt::format("first-moves {}\n", formatCells(c.firstMoves));
    text += fmt::format("plain {}\n", formatCells(c.plain));
    for (const ProofLine& line : c.stars) {
        text += formatLine("star", line);
    }
    for (const ProofLine& line : c.hints) {
        text += formatLine("hint", line);
    }
    if (c.collectable) {
        text += formatLine("collectable", *c.collectable);
    }
    return text;
}

// Items may come in any order, and missing ones keep Certificate's defaults. A repeated single
// item overwrites the earlier one, star and hint lines accumulate, and a second collectable line
// replaces the first. number counts only the non-empty lines split yields, comment lines included.
Certificate parseCertificate(std::string_view text) {
    Certificate c;
    int number = 0;
    for (const std::string_view raw : split(text, '\n')) {
        ++number;
        // raw holds at least one character, since split drops empty parts.
        if (raw.front() == '#') {
            continue;
        }
        const std::size_t space = raw.find(' ');
        const std::string_view key = raw.substr(0, space);
        // A key with no space after it gets an empty value, which toInt rejects and toCells reads
        // as no cells.
        const std::string_view value =
            space == std::string_view::npos ? std::string_view() : raw.substr(space + 1);
        if (key == "level") {
            c.level = toInt(value, number);
        } else if (key == "file") {
            const auto [end, error] =
                std::from_chars(value.data(), value.data() + value.size(), c.fileHash, 16);
            if (error != std::errc() || end != value.data() + value.size()) {
                throw std::runtime_error(fmt::format("line {}: a bad file hash", number));
            }
        } else if (key == "limit") {
            c.limit = toInt(value, number);
        } else if (key == "fewest") {
            c.fewest = toInt(value, number);
        } else if (key == "odds") {
            c.odds = std::stod(std::string(value));
        } else if (key == "symmetry") {
            c.symmetry = value;
        } else if (key == "first-moves") {
            c.firstMoves = toCells(value, number);
        } else if (key == "plain") {
            c.plain = toCells(value, number);
        } else if (key == "star") {
            c.stars.push_back(toProofLine(value, number));
        } else if (key == "hint") {
            c.hints.push_back(toProofLine(value, number));
        } else if (key == "collectable") {
            c.collectable = toProofLine(value, number);
        } else {
            throw std::runtime_error(fmt::format("line {}: unknown item \"{}\"", number, key));
        }
    }
    return c;
}

std::vector<std::string> checkCertificate(int level, std::string_view levelText,
                                          const Certificate& c) {
    std::vector<std::string> problems;
    const auto problem = [&](std::string text) { problems.push_back(std::move(text)); };

    if (c.level != level) {
        problem(fmt::format("the proof is for level {}", c.level));
    }
    // A changed file makes every replay meaningless, so this check returns early; a wrong level
    // number alone is reported and checking goes on.
    if (c.fileHash != hashLevelText(levelText)) {
        problem("the level file changed since the proof was made");
        return problems;
    }
    LevelFile file;
    try {
        file = parseLevelFile(level, levelText);
    } catch (const LevelFileError& error) {
        problem(error.what());
        return problems;
    }
    // The replays run at the limit recomputed from the file, not the recorded one, so a wrong
    // recorded limit is reported and the lines are still judged at the true limit.
    const int limit = tightestMoves(level, file.moves);
    if (c.limit != limit) {
        problem(fmt::format("the proof is for {} moves; the tightest limit is {}", c.limit, limit));
    }
    const Board board = buildBoard(file);
    const LevelLayout layout = layoutOf(file);
    const int goal = goalFor(countNormalBlocks(file), file.goalAdjustment);

    if (const std::string wrong = replay(board, limit, goal, c.plain, std::nullopt);
        !wrong.empty()) {
        problem("plain: " + wrong);
    }
    // fewest is only matched against the plain line's length; odds, symmetry and firstMoves are
    // never checked here.
    if (static_cast<int>(c.plain.size()) != c.fewest) {
        problem(fmt::format("the plain line has {} moves, the fewest are said to be {}",
                            c.plain.size(), c.fewest));
    }

    // Each star in the file needs a line whose subject is its cell; lines for cells that hold no
    // star are ignored.
    for (const LevelPoint& star : file.stars) {
        const GridCell cell = layout.cellOf(star);
        const auto line = std::find_if(c.stars.begin(), c.stars.end(),
                                       [&](const ProofLine& l) { return l.subject == cell; });
        if (line == c.stars.end()) {
            problem(fmt::format("no line for the star candidate ({}, {})", cell.column, cell.row));
        } else if (const std::string wrong = replay(board, limit, goal, line->moves, cell);
                   !wrong.empty()) {
            problem(fmt::format("star ({}, {}): {}", cell.column, cell.row, wrong));
        }
    }
    for (const LevelPoint& hint : file.hints) {
        const GridCell cell = layout.cellOf(hint);
        const auto line = std::find_if(c.hints.begin(), c.hints.end(),
                                       [&](const ProofLine& l) { return l.subject == cell; });
        if (line == c.hints.end()) {
            problem(fmt::format("no line for the hint candidate ({}, {})", cell.column, cell.row));
        } else if (line->moves.empty() || !(line->moves.front() == cell)) {
            problem(
                fmt::format("hint ({}, {}): the line does not start there", cell.column, cell.row));
        } else if (const std::string wrong = replay(board, limit, goal, line->moves, std::nullopt);
                   !wrong.empty()) {
            problem(fmt::format("hint ({}, {}): {}", cell.column, cell.row, wrong));
        }
    }
    if (const CollectableEntry* entry = findCollectable(level)) {
        const GridCell cell{entry->column, entry->row};
        // The cell must hold a block to push; after that, the line must exist for that cell, push
        // it at some point and win.
        if (!board.at(cell)) {
            problem(fmt::format("no block lies at the collectable's cell ({}, {})", cell.column,
                                cell.row));
        } else if (!c.collectable || !(c.collectable->subject == cell)) {
            problem("no line for the collectable");
        } else if (std::find(c.collectable->moves.begin(), c.collectable->moves.end(), cell) ==
                   c.collectable->moves.end()) {
            problem("the collectable's line never pushes its block");
        } else if (const std::string wrong =
                       replay(board, limit, goal, c.collectable->moves, std::nullopt);
                   !wrong.empty()) {
            problem("collectable: " + wrong);
        }
    } else if (c.collectable) {
        problem("a collectable line for a level without a collectable");
    }
    return problems;
}

} // namespace levels
