#include "platform/ui/PangoTextLayout.hpp"

#include <pango/pangocairo.h>

#include <algorithm>
#include <climits>
#include <cmath>

#include "platform/ui/FontConfig.hpp"

namespace ui {

namespace {

int toPangoUnits(double points) {
    return static_cast<int>(std::lround(points * PANGO_SCALE));
}

// Pango units for a limit in points; INT_MAX for none, or one too large for Pango's units.
int limitInUnits(double points) {
    if (!(points < static_cast<double>(INT_MAX) / PANGO_SCALE)) return INT_MAX;
    return std::max(0, toPangoUnits(points));
}

void setDirection(PangoContext* context, PangoLayout* layout, WritingDirection direction) {
    PangoDirection base = PANGO_DIRECTION_WEAK_LTR;  // Pango's own default
    if (direction == WritingDirection::LeftToRight) base = PANGO_DIRECTION_LTR;
    if (direction == WritingDirection::RightToLeft) base = PANGO_DIRECTION_RTL;
    if (pango_context_get_base_dir(context) != base) {
        pango_context_set_base_dir(context, base);
        pango_layout_context_changed(layout);
    }
    // With auto_dir, Pango takes each paragraph's direction from its first strong character and
    // uses the context's only for paragraphs that have none.
    pango_layout_set_auto_dir(layout, direction == WritingDirection::Natural);
}

PangoLayout* newLayout(PangoContext* context) {
    PangoLayout* layout = pango_layout_new(context);
    // Baselines one line height apart, the fonts' leading included.
    pango_layout_set_line_spacing(layout, 1.0f);
    return layout;
}

}  // namespace

std::vector<PangoTextLayout::Piece> PangoTextLayout::piecesOf(const PangoLayoutLine& line) {
    std::vector<Piece> pieces;
    const char* text = line.layout ? pango_layout_get_text(line.layout) : nullptr;
    for (GSList* node = line.runs; node; node = node->next) {
        const auto* run = static_cast<const PangoLayoutRun*>(node->data);
        if (!run || !run->item) continue;
        const PangoItem& item = *run->item;
        Piece piece;
        piece.offset = item.offset;
        if (item.analysis.flags & PANGO_ANALYSIS_FLAG_IS_ELLIPSIS) {
            piece.text = "\u2026";
        } else if (text) {
            piece.text.assign(text + item.offset, static_cast<std::size_t>(item.length));
        }
        pieces.push_back(std::move(piece));
    }
    return pieces;
}

PangoTextLayout::PangoTextLayout(const ProjectFontMap& fontMap)
    : context_(fontMap.createContext()), restContext_(fontMap.createContext()) {
    whole_.reset(newLayout(context_.get()));
    rest_.reset(newLayout(restContext_.get()));
}

PangoTextLayout::~PangoTextLayout() {
    // The layouts go before the contexts they were made on.
    whole_.reset();
    rest_.reset();
}

void PangoTextLayout::updateForCairo(cairo_t* cr) {
    pango_cairo_update_context(cr, context_.get());
    pango_cairo_update_context(cr, restContext_.get());
}

void PangoTextLayout::layOut(std::string_view utf8, const PangoFontDescription* font,
                             PangoAttrList* attributes, const Settings& settings) {
    lines_.clear();
    width_ = 0;
    height_ = 0;

    PangoLayout* layout = whole_.get();
    setDirection(context_.get(), layout, settings.direction);
    pango_layout_set_font_description(layout, font);
    pango_layout_set_attributes(layout, attributes);
    bool wraps = std::isfinite(settings.width);
    pango_layout_set_width(layout, wraps ? limitInUnits(settings.width) : -1);
    pango_layout_set_wrap(layout, settings.wrap);
    pango_layout_set_justify(layout, settings.justify);
    // Every line, laid out without Pango's own cut: it decides which lines fit a height by a
    // guess of the next line's height, which lines of other heights make wrong.
    pango_layout_set_height(layout, -1);
    pango_layout_set_ellipsize(layout, PANGO_ELLIPSIZE_NONE);
    pango_layout_set_text(layout, utf8.data(), static_cast<int>(utf8.size()));

    int heightLimit = limitInUnits(settings.height);
    int reach = 0;
    bool cut = false;
    PangoLayoutIter* iter = pango_layout_get_iter(layout);
    do {
        PangoLayoutLine* line = pango_layout_iter_get_line_readonly(iter);
        PangoRectangle box;
        pango_layout_iter_get_line_extents(iter, nullptr, &box);
        int lineHeight = 0;
        pango_layout_line_get_height(line, &lineHeight);
        int bottom = box.y + std::max(box.height, lineHeight);
        int reachWithLine = std::max(reach, bottom);
        if (!lines_.empty()) {
            bool tooMany = settings.numberOfLines > 0 &&
                           static_cast<int>(lines_.size()) >= settings.numberOfLines;
            if (tooMany || reachWithLine > heightLimit) {
                cut = true;
                break;
            }
        }
        reach = reachWithLine;
        Line shown;
        shown.line = line;
        shown.top = box.y;
        shown.baseline = pango_layout_iter_get_baseline(iter);
        shown.bottom = bottom;
        shown.rightToLeft = line->resolved_dir == PANGO_DIRECTION_RTL;
        lines_.push_back(shown);
    } while (pango_layout_iter_next_line(iter));
    pango_layout_iter_free(iter);

    if (cut && wraps && settings.ellipsize != PANGO_ELLIPSIZE_NONE) {
        Line& last = lines_.back();
        if (PangoLayoutLine* shortened = shorten(utf8, *last.line, font, attributes, settings)) {
            last.line = shortened;
            last.truncated = true;
        }
    }
    for (Line& line : lines_) {
        PangoRectangle logical;
        pango_layout_line_get_extents(line.line, nullptr, &logical);
        line.x = logical.x;
        line.width = logical.width;
        width_ = std::max(width_, logical.width);
    }
    height_ = reach;
}

PangoLayoutLine* PangoTextLayout::shorten(std::string_view utf8, const PangoLayoutLine& line,
                                          const PangoFontDescription* font,
                                          PangoAttrList* attributes, const Settings& settings) {
    auto start = static_cast<std::size_t>(line.start_index);
    std::string_view rest = utf8.substr(start);
    int delimiter = 0;
    int next = 0;
    pango_find_paragraph_boundary(rest.data(), static_cast<int>(rest.size()), &delimiter, &next);
    // A line that ends its paragraph is shown whole: the text left out starts a new paragraph.
    if (line.length >= delimiter) return nullptr;
    rest = rest.substr(0, static_cast<std::size_t>(delimiter));

    PangoLayout* layout = rest_.get();
    // The paragraph keeps its direction, which its remainder alone might not find.
    setDirection(restContext_.get(), layout,
                 line.resolved_dir == PANGO_DIRECTION_RTL ? WritingDirection::RightToLeft
                                                          : WritingDirection::LeftToRight);
    pango_layout_set_font_description(layout, font);
    if (attributes) {
        PangoAttrList* shifted = pango_attr_list_copy(attributes);
        pango_attr_list_update(shifted, 0, static_cast<int>(start), 0);
        pango_layout_set_attributes(layout, shifted);
        pango_attr_list_unref(shifted);
    } else {
        pango_layout_set_attributes(layout, nullptr);
    }
    pango_layout_set_width(layout, limitInUnits(settings.width));
    pango_layout_set_wrap(layout, settings.wrap);
    // Without a height, Pango makes the one paragraph one line and ellipsizes it.
    pango_layout_set_height(layout, -1);
    pango_layout_set_ellipsize(layout, settings.ellipsize);
    pango_layout_set_text(layout, rest.data(), static_cast<int>(rest.size()));
    return pango_layout_get_line_readonly(layout, 0);
}

}  // namespace ui
