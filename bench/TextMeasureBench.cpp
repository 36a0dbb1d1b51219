// Measuring a Uyghur news title: cold (laid out by Pango) beside the same measurement made
// directly with Pango, and warm (answered from the memo).
#include <benchmark/benchmark.h>
#include <pango/pangocairo.h>
#include <pango/pangofc-fontmap.h>

#include <optional>

#include "platform/ui/FontConfig.hpp"
#include "platform/ui/PangoTextMeasurer.hpp"

namespace {

// All four benchmarks measure this one title, so the cold, direct and warm times compare the same
// text.
constexpr const char* kTitle =
    "ئۈرۈمچىدە يېڭى يىل مۇناسىۋېتى بىلەن چوڭ تىپتىكى مەدەنىيەت پائالىيىتى ئۆتكۈزۈلدى";
const ui::Font kFont{"UKIJ CJK", 20};
// A box 300 wide and 1000 tall, used as the wrap width and the height limit.
const ui::Size kConstraint{300, 1000};

// The measurer is built once. clearCache before each call makes every boundingSize lay the text
// out again.
void BM_TextMeasureCold(benchmark::State& state) {
    ui::PangoTextMeasurer measurer;
    for (auto _ : state) {
        measurer.clearCache();
        benchmark::DoNotOptimize(measurer.boundingSize(kTitle, kFont, kConstraint));
    }
}
BENCHMARK(BM_TextMeasureCold);

// The lower bound: a fresh layout per measurement on a context set up as the measurer's is.
void BM_TextMeasureCold_PangoDirect(benchmark::State& state) {
    // The font map and context are built once, outside the timed loop. The project's font
    // configuration is used only when it loads.
    PangoFontMap* fontMap = pango_cairo_font_map_new();
    if (std::optional<ui::FontConfig> fonts = ui::FontConfig::load(ui::FontConfig::projectFile())) {
        pango_fc_font_map_set_config(PANGO_FC_FONT_MAP(fontMap), fonts->config());
    }
    // At 72 dpi a point equals one device unit, so the 20-point size measures in the same units as
    // the constraint.
    pango_cairo_font_map_set_resolution(PANGO_CAIRO_FONT_MAP(fontMap), 72.0);
    PangoContext* context = pango_font_map_create_context(fontMap);
    cairo_font_options_t* options = cairo_font_options_create();
    // No hinted metrics, no hinting, and unrounded glyph positions keep the widths fractional.
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
    cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
    pango_cairo_context_set_font_options(context, options);
    cairo_font_options_destroy(options);
    pango_context_set_round_glyph_positions(context, FALSE);
    PangoFontDescription* description = pango_font_description_new();
    pango_font_description_set_family(description, kFont.name.c_str());
    // Pango sizes are in Pango units: 20 × PANGO_SCALE (1024) = 20480.
    pango_font_description_set_size(description, static_cast<int>(kFont.size * PANGO_SCALE));

    for (auto _ : state) {
        // A new layout each pass, released at the end, so nothing from the previous layout carries
        // over; the context and font map do persist.
        PangoLayout* layout = pango_layout_new(context);
        pango_layout_set_text(layout, kTitle, -1);
        pango_layout_set_font_description(layout, description);
        // 300 × 1024 = 307200 Pango units. The text wraps at word or character boundaries and is
        // ellipsized at the end once it passes the height.
        pango_layout_set_width(layout, static_cast<int>(kConstraint.width * PANGO_SCALE));
        pango_layout_set_height(layout, static_cast<int>(kConstraint.height * PANGO_SCALE));
        pango_layout_set_wrap(layout, PANGO_WRAP_WORD_CHAR);
        pango_layout_set_ellipsize(layout, PANGO_ELLIPSIZE_END);
        PangoRectangle logical;
        // Only the logical extents are asked for; the ink rectangle is skipped.
        pango_layout_get_extents(layout, nullptr, &logical);
        benchmark::DoNotOptimize(logical);
        g_object_unref(layout);
    }

    pango_font_description_free(description);
    g_object_unref(context);
    g_object_unref(fontMap);
}
BENCHMARK(BM_TextMeasureCold_PangoDirect);

// One untimed call fills the memo, so each timed call is answered from it.
void BM_TextMeasureWarm(benchmark::State& state) {
    ui::PangoTextMeasurer measurer;
    measurer.boundingSize(kTitle, kFont, kConstraint);
    for (auto _ : state) {
        benchmark::DoNotOptimize(measurer.boundingSize(kTitle, kFont, kConstraint));
    }
}
BENCHMARK(BM_TextMeasureWarm);

// As the application calls it: through the process-wide measurer.
void BM_TextMeasureWarm_Shared(benchmark::State& state) {
    ui::TextMeasurer& measurer = ui::TextMeasurer::shared();
    measurer.boundingSize(kTitle, kFont, kConstraint);
    for (auto _ : state) {
        benchmark::DoNotOptimize(measurer.boundingSize(kTitle, kFont, kConstraint));
    }
}
BENCHMARK(BM_TextMeasureWarm_Shared);

}  // namespace
