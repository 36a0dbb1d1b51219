/*
 * Holds one installed direction source in a function-local static, which every call reaches
 * through source(). layoutDirection() asks that source each time, and baseDirectionFor() consults
 * it only for centred text with no explicit direction. Process-state resets clear the source back
 * to none.
 */
#include "platform/ui/LayoutDirection.hpp"

#include "platform/core/ProcessState.hpp"

namespace ui {

namespace {

std::function<WritingDirection()>& source() {
    // The static initializer registers the reset the first time source() runs, whether through
    // setting or through reading. The reset installs nullptr, which leaves an empty function.
    [[maybe_unused]] static const bool registered = core::ProcessState::registerReset(
        "ui::LayoutDirection", [] { setLayoutDirectionSource(nullptr); });
    static std::function<WritingDirection()> installed;
    return installed;
}

}  // namespace

void setLayoutDirectionSource(std::function<WritingDirection()> newSource) {
    source() = std::move(newSource);
}

WritingDirection layoutDirection() {
    const auto& installed = source();
    // An empty function, either never set or cleared by the reset, yields Natural.
    return installed ? installed() : WritingDirection::Natural;
}

WritingDirection baseDirectionFor(WritingDirection direction, TextAlignment alignment) {
    if (direction != WritingDirection::Natural) return direction;
    if (alignment == TextAlignment::Right) return WritingDirection::RightToLeft;
    if (alignment == TextAlignment::Center && layoutDirection() == WritingDirection::RightToLeft)
        return WritingDirection::RightToLeft;
    return WritingDirection::Natural;
}

}  // namespace ui
