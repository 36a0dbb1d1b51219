#pragma once

#include <cstddef>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "platform/ui/TextMeasurer.hpp"

namespace ui {

// Measures with Pango: HarfBuzz shaping with the direction found from the text, fonts chosen by
// fontconfig under the project's configuration (FontConfig), and a resolution of 72 dpi so that a
// point is one unit. Answers are remembered per text, font and constraint.
//
// Meant for the main thread. Pango's objects must not be used by two threads at once, so the
// thread that makes the measurer measures with its own objects and memo, without locking; any
// other thread is served by a second set, made when first needed and used under a lock.
class PangoTextMeasurer : public TextMeasurer {
public:
    PangoTextMeasurer();
    ~PangoTextMeasurer() override;
    PangoTextMeasurer(const PangoTextMeasurer&) = delete;
    PangoTextMeasurer& operator=(const PangoTextMeasurer&) = delete;

    Size boundingSize(std::string_view utf8, const Font& font, Size constraint) override;

    // The families of the fonts the text is drawn in, each once, in the order the layout's runs
    // first use them; shows which installed font stands for a name.
    std::vector<std::string> fontFamilies(std::string_view utf8, const Font& font);

    // The calling thread's memo (see above): forgets it, or counts its measurements.
    void clearCache();
    std::size_t cacheSize() const;

    // Beyond this many remembered measurements the memo starts again from nothing.
    static constexpr std::size_t kCacheLimit = 4096;

private:
    struct Engine;

    // The calling thread's engine; locks `lock` when that is not the owner's.
    Engine& engineForThisThread(std::unique_lock<std::mutex>& lock) const;

    std::thread::id owner_;
    std::unique_ptr<Engine> engine_;
    mutable std::mutex othersMutex_;
    mutable std::unique_ptr<Engine> othersEngine_;
};

}  // namespace ui
