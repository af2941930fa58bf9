/*
 * Starts the engine and logging, logs the version, and then shuts both down again.
 */
#include "engine/vn.h"

int main() {
    vn::initialize("Glimmerfall");
    vn::startLogging("Glimmerfall", "Glimmerfall Prologue");
    vn::log<vn::LogLevel::Info>("Glimmerfall", "Version {}{}", "1.1.0", " (Demo)");
    vn::deinitialize();
    vn::stopLogging();
    return 0;
}
