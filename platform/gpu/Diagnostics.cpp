/*
 * Forwards the layer's messages to the user's Callback, cutting the line number to 16 bits.
 * Without a callback, fatal errors are printed to the standard error stream and traces are
 * dropped.
 */
#include "platform/gpu/Diagnostics.h"

#include "platform/gpu/Callback.h"

#include <cstdio>

namespace platform::gpu::detail {

void Diagnostics::fatal(FatalCode code, const std::string& text, const char* file,
                        unsigned line) const {
    if (target != nullptr) {
        target->fatal(file, static_cast<std::uint16_t>(line), code, text.c_str());
    } else {
        std::fprintf(stderr, "gpu: fatal error %d: %s\n", static_cast<int>(code), text.c_str());
    }
}

void Diagnostics::trace(const std::string& text, const char* file, unsigned line) const {
    if (target != nullptr) {
        target->trace(file, static_cast<std::uint16_t>(line), text.c_str());
    }
}

} // namespace platform::gpu::detail
