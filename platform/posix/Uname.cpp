// What uname tells about the machine: the kernel's version for the system report and the
// processor family for the version text (vn::getArchitecture).
#include "platform/posix/Uname.h"

#include "engine/core/Platform.h"

#include <sys/utsname.h>

#include <charconv>
#include <cstring>
#include <string_view>

namespace platform::posix {

namespace {

// The unsigned number at the start of text; 0 when there is none or it is too large.
unsigned leadingNumber(std::string_view text, std::size_t& used) {
    unsigned value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    used = static_cast<std::size_t>(end - text.data());
    return error == std::errc() ? value : 0;
}

} // namespace

vn::SystemVersion parseKernelVersion(const std::string& release, const std::string& version) {
    vn::SystemVersion result;
    unsigned* const parts[] = {&result.major, &result.minor, &result.patch};
    std::string_view rest = release;
    for (unsigned* part : parts) {
        std::size_t used = 0;
        *part = leadingNumber(rest, used);
        if (used == 0 || used >= rest.size() || rest[used] != '.') {
            break;
        }
        rest.remove_prefix(used + 1);
    }
    if (!version.empty() && version.front() == '#') {
        std::size_t used = 0;
        result.build = leadingNumber(std::string_view(version).substr(1), used);
    }
    return result;
}

vn::SystemVersion readKernelVersion() {
    utsname names{};
    if (::uname(&names) != 0) {
        return {};
    }
    return parseKernelVersion(names.release, names.version);
}

} // namespace platform::posix

namespace vn {

std::string getArchitecture() {
    return getArchitecture(::uname);
}

std::string getArchitecture(int (*systemName)(utsname*)) {
    utsname names{};
    if (systemName == nullptr || systemName(&names) != 0) {
        return "-";
    }
    // The field is a fixed array; a name that fills it has no terminator.
    const std::string_view machine(names.machine, strnlen(names.machine, sizeof names.machine));
    if (machine == "x86_64") {
        return "x64";
    }
    if (machine == "arm64") {
        return "arm64";
    }
    return "-";
}

} // namespace vn
