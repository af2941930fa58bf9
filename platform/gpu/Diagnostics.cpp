#include "platform/gpu/Diagnostics.h"

#include "platform/gpu/Callback.h"

#include <cstdio>

namespace platform::gpu::detail {

void Diagnostics::fatal(FatalCode code, const std::string& text, std::source_location where) const {
    if (target != nullptr) {
        target->fatal(where.file_name(), static_cast<std::uint16_t>(where.line()), code,
                      text.c_str());
    } else {
        std::fprintf(stderr, "gpu: fatal error %d: %s\n", static_cast<int>(code), text.c_str());
    }
}

void Diagnostics::trace(const std::string& text, std::source_location where) const {
    if (target != nullptr) {
        target->trace(where.file_name(), static_cast<std::uint16_t>(where.line()), text.c_str());
    }
}

} // namespace platform::gpu::detail
