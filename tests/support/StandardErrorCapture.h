#pragma once

#include <iostream>
#include <sstream>
#include <string>

namespace vn::test {

// Collects what is written to the standard error stream (where log lines go)
// while it lives, and gives the stream its own buffer back afterwards.
class StandardErrorCapture {
public:
    StandardErrorCapture() : previous(std::cerr.rdbuf(text.rdbuf())) {}
    ~StandardErrorCapture() { std::cerr.rdbuf(previous); }
    StandardErrorCapture(const StandardErrorCapture&) = delete;
    StandardErrorCapture& operator=(const StandardErrorCapture&) = delete;

    [[nodiscard]] std::string str() const { return text.str(); }

private:
    std::ostringstream text;
    std::streambuf* previous;
};

} // namespace vn::test
