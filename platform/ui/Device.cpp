#include "platform/ui/Device.hpp"

namespace ui {

namespace {
Device& currentDevice() {
    static Device device;
    return device;
}
}  // namespace

const Device& Device::current() { return currentDevice(); }
void Device::setCurrent(const Device& device) { currentDevice() = device; }
void Device::resetForTesting() { currentDevice() = Device(); }

}  // namespace ui
