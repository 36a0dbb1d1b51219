#include "platform/ui/TextMeasurer.hpp"

#include <algorithm>
#include <atomic>
#include <mutex>
#include <utility>

#include "platform/core/ProcessState.hpp"
#include "platform/ui/PangoTextMeasurer.hpp"

namespace ui {

namespace {

std::mutex sharedMutex;
std::shared_ptr<TextMeasurer> pangoMeasurer;  // made on first use, kept for the process
std::shared_ptr<TextMeasurer> replacement;    // a test's measurer
// Read on every measurement, so the common path takes no lock.
std::atomic<TextMeasurer*> current{nullptr};

}  // namespace

Size TextMeasurer::boundingSize(std::string_view utf8, const Font& font, Size constraint,
                                const TextLayoutOptions& options) {
    Size size = boundingSize(utf8, font, constraint);
    if (options.numberOfLines <= 0) return size;
    std::string_view first = utf8.substr(0, utf8.find('\n'));
    if (first.empty()) first = " ";
    double line = boundingSize(first, font, {kNoLimit, kNoLimit}).height;
    size.height = std::min(size.height, options.numberOfLines * line);
    return size;
}

TextMeasurer& TextMeasurer::shared() {
    if (TextMeasurer* measurer = current.load(std::memory_order_acquire)) return *measurer;
    std::lock_guard lock(sharedMutex);
    if (TextMeasurer* measurer = current.load(std::memory_order_acquire)) return *measurer;
    if (!pangoMeasurer) pangoMeasurer = std::make_shared<PangoTextMeasurer>();
    current.store(pangoMeasurer.get(), std::memory_order_release);
    return *pangoMeasurer;
}

void TextMeasurer::setShared(std::shared_ptr<TextMeasurer> measurer) {
    // The Pango measurer itself is kept for the process: it holds nothing a test could change.
    [[maybe_unused]] static const bool registered =
        core::ProcessState::registerReset("ui::TextMeasurer", [] { setShared(nullptr); });
    std::lock_guard lock(sharedMutex);
    // The outgoing measurer is released only after current stops pointing at it.
    std::shared_ptr<TextMeasurer> outgoing = std::exchange(replacement, std::move(measurer));
    // A null current makes shared() create the Pango measurer when it is first needed.
    current.store(replacement ? replacement.get() : pangoMeasurer.get(), std::memory_order_release);
}

}  // namespace ui
