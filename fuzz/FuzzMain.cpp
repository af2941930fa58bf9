// What every fuzz target shares: `<target> --write-seeds=<folder>` writes the target's
// seeds as files seed-0, seed-1, ... and ends; any other arguments go to libFuzzer.
#include "fuzz/Seeds.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    constexpr std::string_view option = "--write-seeds=";
    for (int i = 1; i < *argc; ++i) {
        const std::string_view argument = (*argv)[i];
        if (argument.substr(0, option.size()) != option) {
            continue;
        }
        const std::string folder(argument.substr(option.size()));
        int index = 0;
        for (const std::string& seed : vn::fuzz::seeds()) {
            const std::string path = folder + "/seed-" + std::to_string(index++);
            std::ofstream out(path, std::ios::binary | std::ios::trunc);
            out.write(seed.data(), static_cast<std::streamsize>(seed.size()));
            if (!out) {
                std::cerr << "cannot write " << path << '\n';
                std::exit(1);
            }
        }
        std::exit(0);
    }
    return 0;
}
