#include "platform/linux/OperatingSystem.h"

#include "platform/linux/TextFile.h"

#include <map>
#include <sstream>

namespace platform::linux {

namespace {

// An os-release value as the shell would read it: quotes removed, escapes
// resolved. Unquoted values end at the first blank.
std::string unquote(const std::string& raw) {
    if (raw.empty()) {
        return raw;
    }
    const char quote = raw.front();
    if (quote != '"' && quote != '\'') {
        return raw.substr(0, raw.find_first_of(" \t"));
    }
    std::string value;
    for (std::size_t i = 1; i < raw.size(); ++i) {
        const char c = raw[i];
        if (c == quote) {
            break;
        }
        if (c == '\\' && quote == '"' && i + 1 < raw.size()) {
            value += raw[++i];
            continue;
        }
        value += c;
    }
    return value;
}

std::map<std::string, std::string> readAssignments(const std::string& text) {
    std::map<std::string, std::string> values;
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        line = trim(line);
        const std::size_t equals = line.find('=');
        if (line.empty() || line.front() == '#' || equals == std::string::npos) {
            continue;
        }
        values[trim(line.substr(0, equals))] = unquote(trim(line.substr(equals + 1)));
    }
    return values;
}

} // namespace

std::string parseOsRelease(const std::string& text) {
    const auto values = readAssignments(text);
    const auto valueOf = [&values](const char* key) {
        const auto found = values.find(key);
        return found == values.end() ? std::string() : found->second;
    };
    if (std::string pretty = valueOf("PRETTY_NAME"); !pretty.empty()) {
        return pretty;
    }
    std::string name = valueOf("NAME");
    if (name.empty()) {
        return "Linux";
    }
    if (const std::string version = valueOf("VERSION"); !version.empty()) {
        name += " " + version;
    }
    return name;
}

std::string readSystemName() {
    for (const char* path : {"/etc/os-release", "/usr/lib/os-release"}) {
        if (const auto text = readTextFile(path)) {
            return parseOsRelease(*text);
        }
    }
    return "Linux";
}

} // namespace platform::linux
