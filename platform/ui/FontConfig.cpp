#include "platform/ui/FontConfig.hpp"

#include <cstdio>

#include "platform/core/Bundle.hpp"

namespace ui {

std::filesystem::path FontConfig::projectFile() {
    return core::Bundle::main()->path() / "fonts" / "fonts.conf";
}

std::optional<FontConfig> FontConfig::load(const std::filesystem::path& projectFile) {
    // Loads the system configuration without scanning fonts, so the fonts are scanned once, after
    // our rules are in.
    FcConfig* config = FcInitLoadConfig();
    if (!config) return std::nullopt;
    const auto* file = reinterpret_cast<const FcChar8*>(projectFile.c_str());
    bool loaded = FcConfigParseAndLoad(config, file, FcTrue) == FcTrue;
    if (!loaded) {
        // Text still measures with the system's fonts, but the screens' font names fall back.
        std::fprintf(stderr, "varok: cannot load font configuration %s\n", projectFile.c_str());
    }
    if (!FcConfigBuildFonts(config)) {
        FcConfigDestroy(config);
        return std::nullopt;
    }
    return FontConfig(config, loaded);
}

}  // namespace ui
