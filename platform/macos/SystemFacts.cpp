// The macOS source of the machine facts of the system report: the product's name and
// version, the kernel's version beside it as on Linux, the processor's name and the
// installed memory. What macOS does not tell through these calls stays unknown.
#include "engine/core/detail/SystemFacts.h"

#include "platform/macos/Cocoa.h"
#include "platform/macos/FoundationLock.h"
#include "platform/posix/Uname.h"

#include <string>

namespace vn {

namespace {

std::string systemNameOf(const SystemVersion& product) {
    std::string name = "macOS " + std::to_string(product.major) + "." +
                       std::to_string(product.minor);
    // The system names itself "14.4" until the first patch, then "14.4.1".
    if (product.patch != 0) {
        name += "." + std::to_string(product.patch);
    }
    return name;
}

} // namespace

SystemFacts querySystemFacts() {
    SystemFacts facts;
    {
        const auto foundation = platform::macos::lockFoundation();
        facts.systemName = systemNameOf(platform::macos::getProductVersion());
        facts.processorName = platform::macos::getProcessorName();
        facts.physicalTotal = platform::macos::getPhysicalMemory();
    }
    facts.systemVersion = platform::posix::readKernelVersion();
    return facts;
}

} // namespace vn
