#pragma once

#include <cstdint>
#include <string>
#include <utility>

namespace vn {

// The base of everything the asset manager keeps: textures, frames, fonts, shaders
// and programs. An asset is found by the hash of its name and its dynamic type.
//
// Each derived class states, in a static constexpr bool AllowLoadingFromFile, whether
// the asset manager reads it from the archive or a file before it loads it (textures,
// frames, fonts), or hands the name and arguments straight to load (shaders, programs).
class Asset {
public:
    Asset() = default;
    virtual ~Asset() = default;
    Asset(const Asset&) = delete;
    Asset& operator=(const Asset&) = delete;

    // Stores the name and its hash.
    virtual void load(const std::string& name);
    // Stores the name and its hash; the data is not kept.
    virtual void load(const std::string& name, const std::pair<const void*, unsigned>& data);

    // Empty until loaded.
    [[nodiscard]] const std::string& getName() const { return name; }
    // The FNV-1a hash of the name; 0 until loaded.
    [[nodiscard]] std::uint32_t getHash() const { return hash; }

protected:
    void setName(const std::string& newName);

private:
    std::uint32_t hash = 0;
    std::string name;
};

} // namespace vn
