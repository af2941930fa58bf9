#pragma once

#include "platform/gpu/Types.h"

#include <string>

namespace platform::gpu::detail {

// Passes the layer's failures and diagnostics to the user's callback. Without a callback a
// fatal error goes to the standard error stream and a trace is dropped.
class Diagnostics {
public:
    explicit Diagnostics(Callback* callback) : target(callback) {}

    // file and line are the caller's, filled in by the default arguments (not
    // std::source_location, which clang 14 with the GNU library, used by the fuzz build,
    // lacks).
    void fatal(FatalCode code, const std::string& text, const char* file = __builtin_FILE(),
               unsigned line = __builtin_LINE()) const;
    void trace(const std::string& text, const char* file = __builtin_FILE(),
               unsigned line = __builtin_LINE()) const;

    [[nodiscard]] Callback* callback() const { return target; }

private:
    Callback* target;
};

} // namespace platform::gpu::detail
