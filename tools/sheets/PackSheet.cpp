// pack-sheet: packs the PNG frames of a folder into a sprite sheet.
//
//   pack-sheet OUTPUT FOLDER [--max-side N] [--straight]
//
// writes OUTPUT.json and OUTPUT.ktx; every *.png file of FOLDER is a frame, known by its
// file name. The texture's colours are premultiplied by their alpha, or with --straight
// kept as the frames give them (for sprites drawn with premultiplied alpha off).

#include "tools/common/Files.h"
#include "tools/common/ImageFile.h"
#include "tools/sheets/SheetPacker.h"

#include <algorithm>
#include <exception>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

int main(int argc, char** argv) {
    try {
        const std::vector<std::string> given(argv + 1, argv + argc);
        std::vector<std::string> arguments;
        tools::SheetOptions options;
        bool understood = true;
        for (std::size_t i = 0; i < given.size(); ++i) {
            if (given[i] == "--max-side" && i + 1 < given.size()) {
                std::size_t used = 0;
                options.maxSide = std::stoi(given[++i], &used);
                understood = understood && used == given[i].size() && options.maxSide > 0;
            } else if (given[i] == "--straight") {
                options.premultiply = false;
            } else if (given[i].rfind("--", 0) == 0) {
                understood = false;
            } else {
                arguments.push_back(given[i]);
            }
        }
        if (!understood || arguments.size() != 2) {
            std::cerr << "usage: pack-sheet OUTPUT FOLDER [--max-side N] [--straight]\n";
            return 2;
        }
        const std::string& output = arguments[0];
        std::vector<std::filesystem::path> files;
        for (const auto& entry : std::filesystem::directory_iterator(arguments[1])) {
            if (entry.is_regular_file() && entry.path().extension() == ".png") {
                files.push_back(entry.path());
            }
        }
        std::sort(files.begin(), files.end());
        if (files.empty()) {
            throw std::runtime_error(arguments[1] + ": no PNG frames");
        }
        std::vector<tools::SheetFrame> frames;
        for (const auto& file : files) {
            tools::Picture picture = tools::readPicture(file.string(), 4);
            frames.push_back({file.filename().string(), picture.width, picture.height,
                              std::move(picture.pixels)});
        }
        const tools::PackedSheet sheet = tools::packSheet(std::move(frames), options);
        const std::vector<std::uint8_t> ktx = tools::writeKtx(sheet.texture);
        tools::writeBinaryFile(output + ".ktx", ktx.data(), ktx.size());
        tools::writeTextFile(output + ".json", tools::describeSheet(sheet));
        return 0;
    } catch (const std::exception& error) {
        std::cerr << "pack-sheet: " << error.what() << "\n";
        return 1;
    }
}
