#pragma once

#include <string_view>

namespace platform::posix {

// Closes a descriptor when it goes; -1 holds nothing.
class Descriptor {
public:
    explicit Descriptor(int value) : value(value) {}
    ~Descriptor();
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;

    [[nodiscard]] int get() const { return value; }
    // Closes now; false when closing reported an error (a write that failed late).
    bool close();
    // Hands the descriptor over, no longer closed here.
    void release() { value = -1; }

private:
    int value;
};

// Writes all of bytes, going on after interruptions; false with errno set, or with errno
// untouched when a write stopped short without an error (a full disk).
[[nodiscard]] bool writeAll(int descriptor, std::string_view bytes);

// Asks that what was written to the descriptor reaches the disk; false with errno set.
bool synchronise(int descriptor);

} // namespace platform::posix
