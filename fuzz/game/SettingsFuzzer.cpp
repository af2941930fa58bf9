// The settings files: the input is "Config", a zero byte and "Video", as they lie in the
// user's data folder. Loading takes what is valid and never crashes.
#include "engine/core/Platform.h"
#include "fuzz/Seeds.h"
#include "game/shell/Config.h"
#include "tests/support/TemporaryFolder.h"

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>

std::vector<std::string> vn::fuzz::seeds() {
    Config config;
    config.language = 1;
    config.video.x = 1600;
    config.video.y = 900;
    return {config.configText() + std::string(1, '\0') + config.videoText()};
}

namespace {

// The data folder of this process, below a temporary folder.
const std::string& folder() {
    static const vn::test::TemporaryFolder root;
    static const vn::test::EnvironmentOverride home("XDG_DATA_HOME", root.path().c_str());
    static const std::string path = vn::getWritablePath("/Glimmerfall", "");
    return path;
}

void write(const std::string& name, std::string_view bytes) {
    std::ofstream out(folder() + "/" + name, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const std::size_t split = input.find('\0');
    write("Config", input.substr(0, split));
    write("Video", split == std::string_view::npos ? std::string_view() : input.substr(split + 1));
    Config config;
    config.load();
    return 0;
}
