#pragma once

#include <string>
#include <vector>

// The article font size as the settings store it: one of three labels, the same in both
// languages (each looked up twice, as the strings tables map them to themselves), so that a
// chosen size outlives a language switch. Each language shows the labels by names of its own.
class FontSizeLabels {
public:
    FontSizeLabels() = delete;

    // The stored labels, largest first: big, normal, small.
    static std::vector<std::string> labels();
    // The name a label is shown by in the current language; anything else shows as it is.
    static std::string nameOf(const std::string& label);
    // The settings key the chosen label is stored under.
    static std::string settingsKey();
};
