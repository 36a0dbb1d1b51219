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

// Measures with Pango, laid out as PangoTextLayout lays text out for drawing: HarfBuzz shaping,
// fonts chosen by fontconfig under the project's configuration (FontConfig), and a resolution of
// 72 dpi so that a point is one unit. Answers are remembered per text, font, constraint and
// options.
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
    Size boundingSize(std::string_view utf8, const Font& font, Size constraint,
                      const TextLayoutOptions& options) override;

    // A line of the text as measured, in points from the text's top.
    struct LineBox {
        double top = 0;
        double baseline = 0;
        // The top plus the line's height with its leading.
        double bottom = 0;
        double width = 0;
        bool rightToLeft = false;
        // Stands for the rest of its paragraph, shortened with an ellipsis.
        bool truncated = false;
    };
    // The lines boundingSize keeps for the same arguments; shows how it decided.
    std::vector<LineBox> lines(std::string_view utf8, const Font& font, Size constraint,
                               const TextLayoutOptions& options = {});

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
