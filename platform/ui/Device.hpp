#pragma once

#include <string>

#include "platform/ui/Geometry.hpp"

namespace ui {

// Facts about the device the screens lay themselves out for. The defaults describe a phone;
// tests and the command line set others.
struct Device {
    Size screenSize{375, 667};  // points
    double scale = 2;           // pixels per point
    std::string systemVersion = "8.0";
    bool isPad = false;

    static const Device& current();
    static void setCurrent(const Device& device);
    static void resetForTesting();
};

}  // namespace ui
