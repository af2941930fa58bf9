// The Linux source of the machine facts of the system report.
#include "engine/core/detail/SystemFacts.h"

#include "platform/linux/Memory.h"
#include "platform/linux/OperatingSystem.h"
#include "platform/linux/Processor.h"
#include "platform/posix/Uname.h"

namespace vn {

SystemFacts querySystemFacts() {
    SystemFacts facts;
    facts.systemName = platform::linux::readSystemName();
    facts.systemVersion = platform::posix::readKernelVersion();

    const platform::linux::CpuInfo cpu = platform::linux::readCpuInfo();
    facts.processorName =
        cpu.modelName.empty() ? platform::linux::processorBrandString() : cpu.modelName;
    facts.systemVendor = cpu.vendorId;
    facts.processorVendor = platform::linux::processorVendorString();
    facts.frequency =
        platform::linux::readFrequency("/sys/devices/system/cpu/cpu0/cpufreq", cpu.megahertz);

    const platform::linux::MemoryFacts memory = platform::linux::readMemory();
    facts.physicalTotal = memory.physicalTotal;
    facts.physicalAvailable = memory.physicalAvailable;
    facts.virtualTotal = memory.virtualTotal;
    facts.virtualAvailable = memory.virtualAvailable;
    return facts;
}

} // namespace vn
