#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/ui/Label.hpp"
#include "platform/ui/View.hpp"
#include "views/ToastView.hpp"

namespace readingtest {

// The texts of the toasts shown anywhere under view, front to back.
inline std::vector<std::string> toastTexts(const ui::View& view) {
    std::vector<std::string> texts;
    for (const auto& subview : view.subviews()) {
        if (auto toast = std::dynamic_pointer_cast<ToastView>(subview)) {
            texts.push_back(toast->textLabel() ? toast->textLabel()->text() : "");
        } else {
            auto inner = toastTexts(*subview);
            texts.insert(texts.end(), inner.begin(), inner.end());
        }
    }
    return texts;
}

}  // namespace readingtest
