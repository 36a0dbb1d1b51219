/*
 * Draws into a cairo context, either one it creates on its own image surface at a given scale or
 * one it borrows, and keeps a stack of states beside cairo's own saves and groups. Each save or
 * transparency layer pushes a copy of the current state, restore and endTransparencyLayer pop only
 * the kind they match, and the destructor unwinds whatever is left. A transform that cannot be
 * inverted marks the state invisible instead of reaching cairo, and the drawing calls return early
 * while it is set. Text goes through one lazily created Pango layout, shared by drawText and
 * textLines, after invalid UTF-8 is repaired and attribute runs are moved onto the repaired bytes.
 */
#include "platform/ui/GraphicsContext.hpp"
#include "platform/ui/LayoutDirection.hpp"

#include <cairo.h>
#include <pango/pangocairo.h>
#include <pango/pangofc-fontmap.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/Utf8.hpp"
#include "platform/ui/Device.hpp"
#include "platform/ui/FontConfig.hpp"
#include "platform/ui/PangoTextLayout.hpp"

namespace ui {

namespace {

// Larger than any screen; Pango's fixed-point units overflow not far beyond.
constexpr double kLargestFontSize = 10000;

// Rounds to the nearest Pango unit: with 1024 units to a point, 12.5 points become 12800.
int toPangoUnits(double points) {
    return static_cast<int>(std::lround(points * PANGO_SCALE));
}
double toPoints(int units) {
    return static_cast<double>(units) / PANGO_SCALE;
}

// A NaN or infinite component in any of the four makes the callers skip drawing, or, in
// clipToRect, hide everything until restore.
bool isFinite(Rect r) {
    return std::isfinite(r.x()) && std::isfinite(r.y()) && std::isfinite(r.width()) &&
           std::isfinite(r.height());
}

// The determinant of the linear part: scale(0, 1) gives xx 0 and yy 1, so det is 0 and the matrix
// is refused; a non-finite translation is refused too.
bool isInvertible(const cairo_matrix_t& m) {
    double det = m.xx * m.yy - m.yx * m.xy;
    return det != 0 && std::isfinite(det) && std::isfinite(m.x0) && std::isfinite(m.y0);
}

// True when the bytes, taken with their explicit length, are not valid UTF-8.
bool needsRepair(std::string_view text) {
    return !g_utf8_validate_len(text.data(), static_cast<gssize>(text.size()), nullptr);
}

// Clamps to 0..1 and scales to Pango's 16-bit range: 0.5 gives lround(32767.5), which is 32768.
guint16 toColor16(double component) {
    return static_cast<guint16>(std::lround(std::clamp(component, 0.0, 1.0) * 65535));
}

// How the last line shown is shortened when text is left out. The truncating modes say where
// the ellipsis goes; wrapping text ends its last line with one, whether a number of lines or the
// box's height left the rest out, as the platform's label does. Clipping never adds one.
PangoEllipsizeMode ellipsizeFor(LineBreakMode mode) {
    switch (mode) {
        case LineBreakMode::TruncateHead:
            return PANGO_ELLIPSIZE_START;
        case LineBreakMode::TruncateMiddle:
            return PANGO_ELLIPSIZE_MIDDLE;
        case LineBreakMode::TruncateTail:
        case LineBreakMode::WordWrap:
        case LineBreakMode::CharWrap:
            return PANGO_ELLIPSIZE_END;
        case LineBreakMode::Clip:
            return PANGO_ELLIPSIZE_NONE;
    }
    // Reached only for a value outside the enumerators.
    return PANGO_ELLIPSIZE_NONE;
}

// The cairo matrix that maps the stored bitmap of width by height pixels onto the image as seen.
cairo_matrix_t orientationMatrix(ImageOrientation orientation, double width, double height) {
    cairo_matrix_t m;
    switch (orientation) {
        case ImageOrientation::Up:
            cairo_matrix_init(&m, 1, 0, 0, 1, 0, 0);
            break;
        case ImageOrientation::UpMirrored:
            // Seen x = width - stored x: stored column 0 lands on the right edge, rows stay put.
            cairo_matrix_init(&m, -1, 0, 0, 1, width, 0);
            break;
        case ImageOrientation::Down:
            // Half turn: both axes flip and shift back by the full size, so stored (0, 0) is seen
            // at (width, height).
            cairo_matrix_init(&m, -1, 0, 0, -1, width, height);
            break;
        case ImageOrientation::DownMirrored:
            cairo_matrix_init(&m, 1, 0, 0, -1, 0, height);
            break;
        // Seen x = stored y, seen y = width - stored x: the stored top row becomes the left edge.
        case ImageOrientation::Left:
            cairo_matrix_init(&m, 0, -1, 1, 0, 0, width);
            break;
        // Seen x = height - stored y, seen y = stored x.
        case ImageOrientation::Right:
            cairo_matrix_init(&m, 0, 1, -1, 0, height, 0);
            break;
        case ImageOrientation::LeftMirrored:
            // A transpose: seen x = stored y, seen y = stored x, with no shift.
            cairo_matrix_init(&m, 0, 1, 1, 0, 0, 0);
            break;
        case ImageOrientation::RightMirrored:
            // Seen x = height - stored y, seen y = width - stored x.
            cairo_matrix_init(&m, 0, -1, -1, 0, height, width);
            break;
    }
    return m;
}

}  // namespace

// Made only by the first layOutText and released in the destructor before the cairo context is
// destroyed.
struct GraphicsContext::TextEngine {
    // Lays text out as the measurer does, on contexts with its settings, so that advances do not
    // depend on the scale text is drawn at.
    PangoTextLayout layout{ProjectFontMap::forThisThread()};
};

// A scale of 0, a negative one or NaN falls back to the device's. The epsilon keeps rounding noise
// from adding a pixel: 33.333333333333336 points at scale 3 is 100.00000000000001, which ceil
// alone would make 101 but here gives 100.
GraphicsContext::GraphicsContext(Size size, double scale, bool opaque)
    : size_(size), scale_(scale > 0 && std::isfinite(scale) ? scale : Device::current().scale) {
    auto pixels = [this](double points) {
        double value = std::ceil(points * scale_ - 1e-9);
        // Cairo refuses larger surfaces; an error surface then draws nothing.
        return std::isfinite(value) ? static_cast<int>(std::clamp(value, 0.0, 32767.0)) : 0;
    };
    surface_ =
        cairo_image_surface_create(CAIRO_FORMAT_ARGB32, pixels(size.width), pixels(size.height));
    cr_ = cairo_create(surface_);
    ownsCairo_ = true;
    // Painted black before the scale is applied; a paint covers the whole surface either way, so
    // the surface starts fully opaque.
    if (opaque) {
        cairo_set_source_rgb(cr_, 0, 0, 0);
        cairo_paint(cr_);
    }
    // From here on callers draw in points.
    cairo_scale(cr_, scale_, scale_);
    // The bottom entry, which restore, endTransparencyLayer and the destructor never pop.
    states_.emplace_back();
}

// Borrows cr; only the other constructor sets ownsCairo_, so the destructor does not destroy a
// borrowed context.
GraphicsContext::GraphicsContext(cairo_t* cr) : cr_(cr) {
    states_.emplace_back();
}

GraphicsContext::~GraphicsContext() {
    // Leaves a borrowed context as it was given.
    while (states_.size() > 1) {
        // A layer was begun with cairo_push_group, so it has to be popped rather than restored;
        // the popped pattern is destroyed unpainted.
        if (states_.back().layer) {
            cairo_pattern_destroy(cairo_pop_group(cr_));
        } else {
            cairo_restore(cr_);
        }
        states_.pop_back();
    }
    text_.reset();
    if (ownsCairo_) {
        cairo_destroy(cr_);
        cairo_surface_destroy(surface_);
    }
}

// Copies the pixels into a new surface with the SOURCE operator, which replaces alpha instead of
// blending, so drawing later on this context does not change the image. Null for an error surface
// or a zero size, such as one clamped to 0 in the constructor.
ImagePtr GraphicsContext::makeImage() const {
    if (!surface_ || cairo_surface_status(surface_) != CAIRO_STATUS_SUCCESS) return nullptr;
    int width = cairo_image_surface_get_width(surface_);
    int height = cairo_image_surface_get_height(surface_);
    if (width <= 0 || height <= 0) return nullptr;
    cairo_surface_t* copy = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    cairo_t* cr = cairo_create(copy);
    cairo_set_source_surface(cr, surface_, 0, 0);
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_paint(cr);
    cairo_destroy(cr);
    return Image::fromSurface(copy, scale_);
}

void GraphicsContext::save() {
    cairo_save(cr_);
    // The copy keeps fill, stroke, line width and invisibility; layer is cleared so that restore
    // can tell a save from a layer.
    State copy = state();
    copy.layer = false;
    states_.push_back(copy);
}

void GraphicsContext::restore() {
    // An unbalanced restore, or one inside a transparency layer it did not start, is ignored.
    if (states_.size() <= 1 || states_.back().layer) return;
    cairo_restore(cr_);
    states_.pop_back();
}

void GraphicsContext::beginTransparencyLayer() {
    cairo_push_group(cr_);
    State copy = state();
    copy.layer = true;
    states_.push_back(copy);
}

void GraphicsContext::endTransparencyLayer(double alpha) {
    if (states_.size() <= 1 || !states_.back().layer) return;
    // Popped before the group so that state() reads the enclosing state: if that one is invisible
    // the group is dropped, not painted. Alpha is clamped, so 1.5 paints at 1.
    states_.pop_back();
    cairo_pop_group_to_source(cr_);
    if (!state().invisible) cairo_paint_with_alpha(cr_, std::clamp(alpha, 0.0, 1.0));
    // The group became the source; colours set later replace it.
    cairo_set_source_rgb(cr_, 0, 0, 0);
}

void GraphicsContext::translate(double dx, double dy) {
    concat(Transform::translation(dx, dy));
}

void GraphicsContext::scale(double sx, double sy) {
    concat(Transform::scale(sx, sy));
}

void GraphicsContext::rotate(double radians) {
    concat(Transform::rotation(radians));
}

void GraphicsContext::concat(const Transform& t) {
    cairo_matrix_t m;
    // Transform's a, b, c, d, tx, ty take cairo's xx, yx, xy, yy, x0, y0 in that order.
    cairo_matrix_init(&m, t.a, t.b, t.c, t.d, t.tx, t.ty);
    // Cairo stops drawing for good after a matrix it cannot invert; what such a transform
    // squashes to nothing is simply not drawn until the state is restored.
    if (!isInvertible(m)) {
        state().invisible = true;
        return;
    }
    cairo_transform(cr_, &m);
}

void GraphicsContext::setSource(Color color) {
    cairo_set_source_rgba(cr_, color.red, color.green, color.blue, color.alpha);
}

void GraphicsContext::fillRect(Rect rect) {
    if (state().invisible || !isFinite(rect)) return;
    // The source is set on each call because endTransparencyLayer and text drawing change it.
    setSource(state().fill);
    cairo_new_path(cr_);
    cairo_rectangle(cr_, rect.x(), rect.y(), rect.width(), rect.height());
    cairo_fill(cr_);
}

void GraphicsContext::strokeRect(Rect rect) {
    if (state().invisible || !isFinite(rect)) return;
    setSource(state().stroke);
    cairo_set_line_width(cr_, state().lineWidth);
    cairo_new_path(cr_);
    cairo_rectangle(cr_, rect.x(), rect.y(), rect.width(), rect.height());
    cairo_stroke(cr_);
}

void GraphicsContext::clearRect(Rect rect) {
    if (state().invisible || !isFinite(rect)) return;
    // The CLEAR operator sits inside its own save and restore so the operator set before this call
    // comes back; the rectangle becomes transparent only within the current clip.
    cairo_save(cr_);
    cairo_set_operator(cr_, CAIRO_OPERATOR_CLEAR);
    cairo_new_path(cr_);
    cairo_rectangle(cr_, rect.x(), rect.y(), rect.width(), rect.height());
    cairo_fill(cr_);
    cairo_restore(cr_);
}

void GraphicsContext::addPath(const Path& path) {
    // Any path already built is discarded first, so each call starts from an empty path.
    cairo_new_path(cr_);
    for (const Path::Element& element : path.elements) {
        if (auto move = std::get_if<Path::MoveTo>(&element)) {
            cairo_move_to(cr_, move->p.x, move->p.y);
        } else if (auto line = std::get_if<Path::LineTo>(&element)) {
            cairo_line_to(cr_, line->p.x, line->p.y);
        } else if (auto curve = std::get_if<Path::CurveTo>(&element)) {
            cairo_curve_to(cr_, curve->c1.x, curve->c1.y, curve->c2.x, curve->c2.y, curve->p.x,
                           curve->p.y);
        } else if (auto arc = std::get_if<Path::ArcTo>(&element)) {
            // With y downwards, growing angles turn clockwise on screen.
            if (arc->clockwise) {
                cairo_arc(cr_, arc->center.x, arc->center.y, arc->radius, arc->startAngle,
                          arc->endAngle);
            } else {
                cairo_arc_negative(cr_, arc->center.x, arc->center.y, arc->radius, arc->startAngle,
                                   arc->endAngle);
            }
        } else if (std::holds_alternative<Path::Close>(element)) {
            cairo_close_path(cr_);
        }
    }
    // Matches Path::contains, which hit testing of masked views uses.
    cairo_set_fill_rule(cr_, CAIRO_FILL_RULE_EVEN_ODD);
}

void GraphicsContext::fillPath(const Path& path) {
    if (state().invisible) return;
    setSource(state().fill);
    addPath(path);
    cairo_fill(cr_);
}

void GraphicsContext::strokePath(const Path& path) {
    if (state().invisible) return;
    setSource(state().stroke);
    cairo_set_line_width(cr_, state().lineWidth);
    addPath(path);
    cairo_stroke(cr_);
}

// A non-finite rect hides everything drawn until the state is restored, rather than clipping to
// garbage.
void GraphicsContext::clipToRect(Rect rect) {
    if (!isFinite(rect)) {
        state().invisible = true;
        return;
    }
    // Negative sizes become 0 and the result is narrowed to the current clip; a disjoint rect
    // comes back with a negative size, which the max below turns into an empty clip. Example: x
    // 50, width 10 against a clip spanning 0 to 40 gives width min(60, 40) - 50 = -10, so 0.
    rect =
        withinClip({rect.x(), rect.y(), std::max(0.0, rect.width()), std::max(0.0, rect.height())});
    cairo_new_path(cr_);
    cairo_rectangle(cr_, rect.x(), rect.y(), std::max(0.0, rect.width()),
                    std::max(0.0, rect.height()));
    cairo_clip(cr_);
}

Rect GraphicsContext::withinClip(Rect rect) const {
    double left = 0, top = 0, right = 0, bottom = 0;
    // Extents in user space, the bounding box of the current clip.
    cairo_clip_extents(cr_, &left, &top, &right, &bottom);
    const Rect clip{left, top, right - left, bottom - top};
    // Non-finite extents leave the rect as given.
    if (!isFinite(clip)) return rect;
    const double x = std::max(rect.x(), clip.x());
    const double y = std::max(rect.y(), clip.y());
    return {x, y, std::min(rect.maxX(), clip.maxX()) - x, std::min(rect.maxY(), clip.maxY()) - y};
}

// Uses the even-odd rule that addPath sets; the clip narrows the existing one until restore.
void GraphicsContext::clipToPath(const Path& path) {
    addPath(path);
    cairo_clip(cr_);
}

void GraphicsContext::drawImage(const Image& image, Rect rect) {
    if (state().invisible || !isFinite(rect) || rect.isEmpty()) return;
    double width = image.pixelWidth();
    double height = image.pixelHeight();
    if (width <= 0 || height <= 0) return;
    // The bitmap as seen, in its own pixels: a picture decoded smaller may have fewer pixels to
    // a point one way than the other (a strip whose short side could not shrink).
    const bool turned = isQuarterTurn(image.orientation());
    const double shownWidth = turned ? height : width;
    const double shownHeight = turned ? width : height;

    // Painting only where the rect meets the clip keeps the padded edge pixels from spreading
    // outside the rect.
    const Rect filled = withinClip(rect);
    if (filled.isEmpty()) return;

    cairo_save(cr_);
    cairo_matrix_t user;
    cairo_get_matrix(cr_, &user);
    cairo_translate(cr_, rect.x(), rect.y());
    // Fits the image as seen to the rect: shown 200 by 100 into a 100 by 100 rect scales x by 0.5
    // and y by 1.
    cairo_scale(cr_, rect.width() / shownWidth, rect.height() / shownHeight);
    cairo_matrix_t m = orientationMatrix(image.orientation(), width, height);
    cairo_transform(cr_, &m);
    cairo_set_source_surface(cr_, image.surface(), 0, 0);
    // Stretching repeats the edge pixels rather than fading into nothing beyond them, so a
    // one-pixel image fills its whole rectangle.
    cairo_pattern_set_extend(cairo_get_source(cr_), CAIRO_EXTEND_PAD);
    // The source keeps the picture's space; the path is made back in the caller's.
    cairo_set_matrix(cr_, &user);
    cairo_new_path(cr_);
    cairo_rectangle(cr_, filled.x(), filled.y(), filled.width(), filled.height());
    cairo_fill(cr_);
    cairo_restore(cr_);
}

void GraphicsContext::drawText(std::string_view utf8, Rect rect, const TextStyle& style) {
    showText(utf8, nullptr, rect, style);
}

void GraphicsContext::drawText(const AttributedString& text, Rect rect, const TextStyle& style) {
    showText(text.string(), &text, rect, style);
}

// Returns the shared layout, valid until the next layout on this context, or nullptr when the
// state is invisible, the text is empty, the rect not finite, or the size not positive, which
// includes NaN.
PangoTextLayout* GraphicsContext::layOutText(std::string_view utf8,
                                             const AttributedString* attributed, Rect rect,
                                             const TextStyle& style) {
    if (state().invisible || utf8.empty() || !isFinite(rect) || !(style.font.size > 0)) {
        return nullptr;
    }
    // Text over 2^30 bytes is not laid out at all.
    if (utf8.size() > (std::size_t{1} << 30)) return nullptr;
    if (!text_) text_ = std::make_unique<TextEngine>();
    PangoTextLayout& text = text_->layout;
    text.updateForCairo(cr_);

    std::string valid;
    std::vector<std::size_t> offsets;
    // Repair also runs for an embedded NUL; offsets, filled only for attributed text, map each
    // original byte offset to its place in the repaired text.
    bool repair = needsRepair(utf8) || utf8.find('\0') != std::string_view::npos;
    if (repair) {
        valid = pangoSafeText(utf8, attributed ? &offsets : nullptr);
        utf8 = valid;
    }

    PangoFontDescription* description = pango_font_description_new();
    pango_font_description_set_family(description, style.font.name.c_str());
    pango_font_description_set_size(description,
                                    toPangoUnits(std::min(style.font.size, kLargestFontSize)));

    PangoAttrList* list = nullptr;
    if (attributed) {
        list = pango_attr_list_new();
        for (const AttributedString::Run& run : attributed->runs()) {
            // Runs are clamped to the string's end before being moved onto repaired offsets, so a
            // run reaching past the end stops at it.
            std::size_t start = std::min(run.start, attributed->string().size());
            std::size_t end = std::min(run.start + run.length, attributed->string().size());
            if (repair) {
                start = offsets[start];
                end = offsets[end];
            }
            // Each attribute covers bytes start to end and is handed to the list on insert.
            auto add = [&](PangoAttribute* attribute) {
                attribute->start_index = static_cast<guint>(start);
                attribute->end_index = static_cast<guint>(end);
                pango_attr_list_insert(list, attribute);
            };
            if (const std::optional<Font>& font = run.attributes.font) {
                if (!font->name.empty()) add(pango_attr_family_new(font->name.c_str()));
                if (font->size > 0) {
                    add(pango_attr_size_new(toPangoUnits(std::min(font->size, kLargestFontSize))));
                }
            }
            if (const std::optional<Color>& color = run.attributes.foregroundColor) {
                add(pango_attr_foreground_new(toColor16(color->red), toColor16(color->green),
                                              toColor16(color->blue)));
                // Foreground takes only red, green and blue, so alpha goes in a separate attribute
                // over the same bytes.
                add(pango_attr_foreground_alpha_new(toColor16(color->alpha)));
            }
        }
    }

    // A negative number of lines counts as 0.
    int lines = std::max(0, style.numberOfLines);
    PangoTextLayout::Settings settings;
    // One clipped line is not wrapped: it is cut off where the box ends.
    settings.width = lines == 1 && style.lineBreakMode == LineBreakMode::Clip
                         ? PangoTextLayout::kUnlimited
                         : std::max(0.0, rect.width());
    // Only the lines that fit whole stay, as the measurer keeps them; the first always shows.
    settings.height = std::max(0.0, rect.height());
    settings.numberOfLines = lines;
    settings.wrap =
        style.lineBreakMode == LineBreakMode::CharWrap ? PANGO_WRAP_CHAR : PANGO_WRAP_WORD_CHAR;
    settings.ellipsize = ellipsizeFor(style.lineBreakMode);
    settings.direction = baseDirectionFor(style.direction, style.alignment);
    settings.justify = style.alignment == TextAlignment::Justified;
    // The description and the list are released right after this call.
    text.layOut(utf8, description, list, settings);
    pango_font_description_free(description);
    if (list) pango_attr_list_unref(list);
    return &text;
}

void GraphicsContext::showText(std::string_view utf8, const AttributedString* attributed, Rect rect,
                               const TextStyle& style) {
    // Nothing is drawn when layout is refused, for the reasons layOutText returns nullptr.
    PangoTextLayout* laidOut = layOutText(utf8, attributed, rect, style);
    if (!laidOut) return;
    const PangoTextLayout& text = *laidOut;

    setSource(style.color);
    for (const PangoTextLayout::Line& line : text.lines()) {
        double lineWidth = toPoints(line.width);
        double left = rect.x();
        // Each line is placed on its own: with rect x 10 and width 100, a 40-point line starts at
        // 70 right-aligned and at 40 centred; natural and justified lines start at the right only
        // when the line runs right to left.
        switch (style.alignment) {
            case TextAlignment::Left:
                break;
            case TextAlignment::Right:
                left = rect.maxX() - lineWidth;
                break;
            case TextAlignment::Center:
                left = rect.x() + (rect.width() - lineWidth) / 2;
                break;
            case TextAlignment::Justified:
            case TextAlignment::Natural:
                if (line.rightToLeft) left = rect.maxX() - lineWidth;
                break;
        }
        // The line's own x offset is taken off so its extent starts at left; the pen sits on the
        // baseline measured down from the rect's top.
        cairo_move_to(cr_, left - toPoints(line.x), rect.y() + toPoints(line.baseline));
        pango_cairo_show_layout_line(cr_, line.line);
    }
}

std::vector<TextLine> GraphicsContext::textLines(std::string_view utf8, Rect rect,
                                                 const TextStyle& style) {
    return linesOf(utf8, nullptr, rect, style);
}

std::vector<TextLine> GraphicsContext::textLines(const AttributedString& text, Rect rect,
                                                 const TextStyle& style) {
    return linesOf(text.string(), &text, rect, style);
}

// Lays out as showText would, then reports each line's pieces twice: in visual order as they come,
// and joined in logical order as the text.
std::vector<TextLine> GraphicsContext::linesOf(std::string_view utf8,
                                               const AttributedString* attributed, Rect rect,
                                               const TextStyle& style) {
    std::vector<TextLine> lines;
    PangoTextLayout* text = layOutText(utf8, attributed, rect, style);
    if (!text) return lines;
    for (const PangoTextLayout::Line& line : text->lines()) {
        TextLine shown;
        shown.rightToLeft = line.rightToLeft;
        std::vector<PangoTextLayout::Piece> pieces = PangoTextLayout::piecesOf(*line.line);
        for (const PangoTextLayout::Piece& piece : pieces) {
            shown.piecesLeftToRight.push_back(piece.text);
        }
        // Sorting by byte offset puts a right-to-left line back into reading order; the stable
        // sort keeps pieces with equal offsets in their visual order.
        std::stable_sort(pieces.begin(), pieces.end(),
                         [](const auto& a, const auto& b) { return a.offset < b.offset; });
        for (const PangoTextLayout::Piece& piece : pieces) shown.text += piece.text;
        lines.push_back(std::move(shown));
    }
    return lines;
}

}  // namespace ui
