#include "platform/ui/FontConfig.hpp"

#include <pango/pangocairo.h>
#include <pango/pangofc-fontmap.h>

#include <cstdio>

#include "platform/core/Bundle.hpp"
#include "platform/core/Utf8.hpp"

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

ProjectFontMap::ProjectFontMap() : map_(pango_cairo_font_map_new()) {
    if (PANGO_IS_FC_FONT_MAP(map_.get())) {
        if (std::optional<FontConfig> fonts = FontConfig::load(FontConfig::projectFile())) {
            // The font map takes its own reference.
            pango_fc_font_map_set_config(PANGO_FC_FONT_MAP(map_.get()), fonts->config());
            ownsConfig_ = true;
        }
    }
    // Font sizes are points and a point is one unit; Pango's 96 dpi would scale by 4/3.
    pango_cairo_font_map_set_resolution(PANGO_CAIRO_FONT_MAP(map_.get()), 72.0);
}

ProjectFontMap::~ProjectFontMap() {
    // Pango 1.50 does not drop the reference set_config took when the font map is finalized,
    // which would keep the whole configuration alive; replacing it drops it.
    if (ownsConfig_) pango_fc_font_map_set_config(PANGO_FC_FONT_MAP(map_.get()), nullptr);
}

PangoContext* ProjectFontMap::createContext() const {
    PangoContext* context = pango_font_map_create_context(map_.get());
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
    cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
    pango_cairo_context_set_font_options(context, options);
    cairo_font_options_destroy(options);
    pango_context_set_round_glyph_positions(context, FALSE);
    return context;
}

std::shared_ptr<ProjectFontMap> ProjectFontMap::sharedForThisThread() {
    thread_local std::shared_ptr<ProjectFontMap> map = std::make_shared<ProjectFontMap>();
    return map;
}

std::string pangoSafeText(std::string_view text, std::vector<std::size_t>* offsets) {
    std::string out;
    out.reserve(text.size() + 8);
    if (offsets) offsets->assign(text.size() + 1, 0);
    for (std::size_t pos = 0; pos < text.size();) {
        std::size_t start = pos;
        char32_t c = core::utf8::next(text, pos);
        if (offsets) {
            for (std::size_t i = start; i < pos; ++i) (*offsets)[i] = out.size();
        }
        core::utf8::append(out, c == 0 ? char32_t{0xFFFD} : c);
    }
    if (offsets) offsets->back() = out.size();
    return out;
}

}  // namespace ui
