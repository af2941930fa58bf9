/*
 * Reads a level's proof file, one line at a time. A "plain" line gives the plain winning line, and
 * each "star c,r:" line gives a star line as (column, row) cells; other keys are skipped. A parse
 * error becomes a runtime_error that starts with the path and the line number. starLine then looks
 * through the star lines in file order.
 */
#include "tests/game/menus/menu/DemoProofs.h"

#include <fstream>
#include <sstream>
#include <stdexcept>

namespace menutest {

namespace {

// "3,2" as a cell; throws on anything else.
vn::Vector2<int> parseCell(const std::string& text) {
    const auto comma = text.find(',');
    std::size_t used = 0;
    std::size_t usedRow = 0;
    // Rejects a missing comma, an empty column like ",2" and an empty row like "3,".
    if (comma == std::string::npos || comma == 0 || comma + 1 >= text.size()) {
        throw std::runtime_error("not a cell: \"" + text + "\"");
    }
    const int column = std::stoi(text.substr(0, comma), &used);
    const int row = std::stoi(text.substr(comma + 1), &usedRow);
    // std::stoi must use up each side whole, so "3,2x" stops after "2", and usedRow 1 against 2
    // throws. std::stoi itself throws for sides like "a,2".
    if (used != comma || usedRow != text.size() - comma - 1) {
        throw std::runtime_error("not a cell: \"" + text + "\"");
    }
    return {column, row};
}

std::vector<vn::Vector2<int>> parseCells(std::istringstream& words) {
    std::vector<vn::Vector2<int>> cells;
    std::string word;
    // Cells are split on whitespace; a line with a key and no cells throws.
    while (words >> word) {
        cells.push_back(parseCell(word));
    }
    if (cells.empty()) {
        throw std::runtime_error("a line without moves");
    }
    return cells;
}

} // namespace

const std::vector<vn::Vector2<int>>*
ProofLines::starLine(vn::Vector2<int> star, std::optional<vn::Vector2<int>> first) const {
    for (const StarLine& line : stars) {
        // The first match wins. front() is safe because parseCells never returns an empty line.
        if (line.star == star && (!first || line.moves.front() == *first)) {
            return &line.moves;
        }
    }
    return nullptr;
}

ProofLines readProofLines(const std::string& folder, int level) {
    // The file is named by the bare level number, for example folder/7.
    const std::string path = folder + "/" + std::to_string(level);
    std::ifstream in(path);
    if (!in) {
        throw std::runtime_error("cannot read " + path);
    }
    ProofLines lines;
    std::string text;
    int number = 0;
    while (std::getline(in, text)) {
        ++number;
        std::istringstream words(text);
        std::string key;
        // A blank line gives an empty key and is skipped, as is any unknown key.
        words >> key;
        try {
            if (key == "plain") {
                // A later plain line replaces an earlier one.
                lines.plain = parseCells(words);
            } else if (key == "star") {
                std::string cell;
                words >> cell;
                // The star's cell must end in a colon, as in "star 3,2: 3,2 4,1"; the colon is
                // dropped before the cell is parsed.
                if (cell.empty() || cell.back() != ':') {
                    throw std::runtime_error("a star line without its cell");
                }
                cell.pop_back();
                const vn::Vector2<int> star = parseCell(cell);
                lines.stars.push_back({star, parseCells(words)});
            }
        } catch (const std::exception& error) {
            // Also wraps std::stoi's invalid_argument and out_of_range, so every error names the
            // file and the line.
            throw std::runtime_error(path + ":" + std::to_string(number) + ": " + error.what());
        }
    }
    if (lines.plain.empty()) {
        throw std::runtime_error(path + ": no plain line");
    }
    return lines;
}

} // namespace menutest
