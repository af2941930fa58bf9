// The progress file: the input is its plain text, scrambled as the game stores it and
// written as "Stats". Loading takes what is valid and never crashes.
#include "engine/core/Platform.h"
#include "fuzz/Seeds.h"
#include "game/shell/Scrambler.h"
#include "game/shell/Stats.h"
#include "platform/linux/MessageBox.h"
#include "tests/support/TemporaryFolder.h"

#include <cstdint>
#include <fstream>
#include <string>

std::vector<std::string> vn::fuzz::seeds() {
    Stats stats;
    stats.levels.fill(Stats::levelSolved);
    stats.last = 12;
    stats.chapters = {3, 1, 0, 0, 0};
    return {stats.text()};
}

namespace {

const std::string& folder() {
    static const vn::test::TemporaryFolder root;
    static const vn::test::EnvironmentOverride home("XDG_DATA_HOME", root.path().c_str());
    static const std::string path = vn::getWritablePath("/Glimmerfall", "");
    return path;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // A file that cannot be used is told in a box; none is shown here.
    static const bool quiet = [] {
        platform::linux::setBoxPresenter([](platform::linux::BoxIcon, const std::string&,
                                            const std::string&) {});
        return true;
    }();
    static_cast<void>(quiet);
    std::string bytes(reinterpret_cast<const char*>(data), size);
    scramble(bytes.data(), bytes.size());
    {
        std::ofstream out(folder() + "/Stats", std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }
    Stats stats;
    stats.load();
    [[maybe_unused]] const int completion = stats.getCompletion();
    return 0;
}
