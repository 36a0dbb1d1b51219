#pragma once

#include <fontconfig/fontconfig.h>
#include <pango/pango.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/GObjectPtr.hpp"

namespace ui {

// The fontconfig configuration the application lays text out with: the system's configuration
// with the project's fonts.conf on top, which maps the font names the screens use onto fonts
// installed here. The system's files are only read, never changed.
class FontConfig {
public:
    // resources/fonts/fonts.conf of the main bundle.
    static std::filesystem::path projectFile();

    // The system configuration plus projectFile, with the fonts scanned; nullopt when fontconfig
    // cannot load the system configuration. A missing or unreadable project file is reported on
    // stderr and leaves the system configuration as it is (projectFileLoaded() is then false).
    static std::optional<FontConfig> load(const std::filesystem::path& projectFile);

    // Owned by this object; a user that keeps it takes its own reference (FcConfigReference).
    FcConfig* config() const { return config_.get(); }
    bool projectFileLoaded() const { return projectFileLoaded_; }

private:
    struct Release {
        void operator()(FcConfig* config) const { FcConfigDestroy(config); }
    };

    FontConfig(FcConfig* config, bool projectFileLoaded)
        : config_(config), projectFileLoaded_(projectFileLoaded) {}

    std::unique_ptr<FcConfig, Release> config_;
    bool projectFileLoaded_ = false;
};

// A Pango font map on the project's fonts at 72 dpi (a point is one unit), and contexts on it
// set up the way measuring and drawing agree on, so drawn text takes the room measured for it.
// Pango's objects are not shared between threads: each thread makes its own.
class ProjectFontMap {
public:
    ProjectFontMap();
    ~ProjectFontMap();
    ProjectFontMap(const ProjectFontMap&) = delete;
    ProjectFontMap& operator=(const ProjectFontMap&) = delete;

    PangoFontMap* get() const { return map_.get(); }
    // A new context (the caller releases it): unhinted metrics and unrounded glyph positions, so
    // sizes scale exactly with the font size.
    PangoContext* createContext() const;

    // The calling thread's font map, which its measuring and its drawing share so that the
    // configuration is loaded and each font opened once per thread; a holder keeps it past the
    // thread's end.
    static std::shared_ptr<ProjectFontMap> sharedForThisThread();
    static ProjectFontMap& forThisThread() { return *sharedForThisThread(); }

private:
    ui::GObjectPtr<PangoFontMap> map_;
    bool ownsConfig_ = false;
};

// The text as Pango can take it: invalid UTF-8 and NUL bytes (Pango warns about the one and stops
// at the other) become U+FFFD. offsets, when given, receives for each input byte index and the
// end its index in the result, for attribute ranges.
std::string pangoSafeText(std::string_view text, std::vector<std::size_t>* offsets = nullptr);

}  // namespace ui
