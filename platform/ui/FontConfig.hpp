#pragma once

#include <fontconfig/fontconfig.h>

#include <filesystem>
#include <memory>
#include <optional>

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

}  // namespace ui
