#pragma once

#include "platform/gpu/Types.h"

#include <source_location>
#include <string>

namespace platform::gpu::detail {

// Passes the layer's failures and diagnostics to the user's callback. Without a callback a
// fatal error goes to the standard error stream and a trace is dropped.
class Diagnostics {
public:
    explicit Diagnostics(Callback* callback) : target(callback) {}

    void fatal(FatalCode code, const std::string& text,
               std::source_location where = std::source_location::current()) const;
    void trace(const std::string& text,
               std::source_location where = std::source_location::current()) const;

    [[nodiscard]] Callback* callback() const { return target; }

private:
    Callback* target;
};

} // namespace platform::gpu::detail
