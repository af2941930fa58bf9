#pragma once

#include <string>

namespace vn::test {

// A fresh folder under the system's temporary folder, removed with everything in
// it when the object goes.
class TemporaryFolder {
public:
    TemporaryFolder();
    ~TemporaryFolder();
    TemporaryFolder(const TemporaryFolder&) = delete;
    TemporaryFolder& operator=(const TemporaryFolder&) = delete;

    [[nodiscard]] const std::string& path() const { return root; }
    // path() + "/" + name
    [[nodiscard]] std::string file(const std::string& name) const { return root + "/" + name; }

    // Writes bytes to path() + "/" + name, creating the file.
    void write(const std::string& name, const std::string& bytes) const;
    // The whole file, or an empty text when it is missing.
    [[nodiscard]] std::string read(const std::string& name) const;

private:
    std::string root;
};

// Sets an environment variable for the lifetime of the object and puts the old
// value (or its absence) back afterwards.
class EnvironmentOverride {
public:
    // value null unsets the variable.
    EnvironmentOverride(std::string name, const char* value);
    ~EnvironmentOverride();
    EnvironmentOverride(const EnvironmentOverride&) = delete;
    EnvironmentOverride& operator=(const EnvironmentOverride&) = delete;

private:
    std::string name;
    bool hadValue = false;
    std::string oldValue;
};

} // namespace vn::test
