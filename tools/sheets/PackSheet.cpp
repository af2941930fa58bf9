// pack-sheet: packs the PNG frames of a folder into a sprite sheet.
//
//   pack-sheet OUTPUT FOLDER [--max-side N]
//
// writes OUTPUT.json and OUTPUT.ktx; every *.png file of FOLDER is a frame, known by its
// file name.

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
        std::vector<std::string> arguments(argv + 1, argv + argc);
        tools::SheetOptions options;
        if (arguments.size() == 4 && arguments[2] == "--max-side") {
            options.maxSide = std::stoi(arguments[3]);
            arguments.resize(2);
        }
        if (arguments.size() != 2) {
            std::cerr << "usage: pack-sheet OUTPUT FOLDER [--max-side N]\n";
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
