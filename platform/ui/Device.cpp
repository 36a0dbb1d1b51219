/*
 * Keeps one process-wide Device, made on first use, that setCurrent overwrites and resetForTesting
 * returns to its defaults.
 */
#include "platform/ui/Device.hpp"

#include "platform/core/ProcessState.hpp"

namespace ui {

namespace {
Device& currentDevice() {
    // Runs once, on the first call, so the process reset registry knows this device.
    [[maybe_unused]] static const bool registered =
        core::ProcessState::registerReset("ui::Device", &Device::resetForTesting);
    static Device device;
    return device;
}
}  // namespace

const Device& Device::current() { return currentDevice(); }
void Device::setCurrent(const Device& device) { currentDevice() = device; }
void Device::resetForTesting() { currentDevice() = Device(); }

}  // namespace ui
