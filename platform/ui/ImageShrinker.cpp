/*
 * Shrinks a premultiplied ARGB32 bitmap into a smaller cairo image surface by area averaging: each
 * source pixel's channels are spread over the one or two destination cells its scaled band covers,
 * weighted by how much of each it covers. Where each source column lands is worked out once, in
 * the constructor, and rows are split the same way as they arrive. Pixels come either a whole row
 * at a time from top to bottom, summed into two rolling output rows written out as each completes,
 * or in any order through addPixels into a buffer of every output row that finish writes out.
 */
#include "platform/ui/ImageShrinker.hpp"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace ui {

namespace {

// Where a band of the larger bitmap lands in the smaller one: a band of width ratio (at most one)
// starting at index * ratio falls in the first cell and may reach into the next.
void split(int index, double ratio, int cells, int& first, float& share) {
    // Example, 3 source columns into 2: the ratio is 2/3; column 0 gives 2/3 to cell 0; column 1
    // starts at 2/3, gives 1/3 to cell 0 and the remaining 1/3 to cell 1; column 2 gives 2/3 to
    // cell 1. Each cell's weights add up to 1, so its sums are averages.
    const double start = index * ratio;
    const double end = start + ratio;
    first = std::min(static_cast<int>(start), cells - 1);
    const double edge = first + 1.0;
    // The last cell keeps a whole band, so nothing spills past it.
    share = end <= edge || first + 1 >= cells ? static_cast<float>(ratio)
                                              : static_cast<float>(edge - start);
}

}  // namespace

ImageShrinker::ImageShrinker(int fromWidth, int fromHeight, cairo_surface_t* into, Order order)
    : fromWidth_(fromWidth),
      fromHeight_(fromHeight),
      width_(cairo_image_surface_get_width(into)),
      height_(cairo_image_surface_get_height(into)),
      data_(cairo_image_surface_get_data(into)),
      stride_(cairo_image_surface_get_stride(into)),
      column_(static_cast<std::size_t>(fromWidth)),
      share_(static_cast<std::size_t>(fromWidth)),
      rowSums_(static_cast<std::size_t>(width_) * 4) {
    // into's pixel data is written directly, so its pending drawing is flushed first.
    cairo_surface_flush(into);
    // Rows order keeps only two output rows for addRow; any other order keeps every output row for
    // addPixels.
    if (order == Order::Rows) {
        current_.resize(rowSums_.size());
        next_.resize(rowSums_.size());
    } else {
        allRows_.resize(rowSums_.size() * static_cast<std::size_t>(height_));
    }
    const double ratio = static_cast<double>(width_) / fromWidth_;
    for (int x = 0; x < fromWidth_; ++x) split(x, ratio, width_, column_[x], share_[x]);
}

// rowSums_ is cleared, then the i-th pixel is summed as column first + i * step; alpha, red, green
// and blue come from the top byte down.
void ImageShrinker::sumAcross(int first, int step, const std::uint32_t* pixels, int count) {
    const float columnRatio = static_cast<float>(static_cast<double>(width_) / fromWidth_);
    std::fill(rowSums_.begin(), rowSums_.end(), 0.0f);
    for (int i = 0, x = first; i < count; ++i, x += step) {
        const std::uint32_t word = pixels[i];
        const float channels[4] = {
            static_cast<float>(word >> 24), static_cast<float>((word >> 16) & 0xFF),
            static_cast<float>((word >> 8) & 0xFF), static_cast<float>(word & 0xFF)};
        const float a = share_[x];
        const float b = columnRatio - a;
        float* to = &rowSums_[static_cast<std::size_t>(column_[x]) * 4];
        for (int c = 0; c < 4; ++c) to[c] += channels[c] * a;
        // The remainder is zero for a last-cell column, whose share is the whole ratio, so the
        // write never passes the end of rowSums_.
        if (b > 0) {
            for (int c = 0; c < 4; ++c) to[4 + c] += channels[c] * b;
        }
    }
}

// Does nothing past the source's last row or when built for addPixels; rows must come top to
// bottom, since each finished output row is written and dropped.
void ImageShrinker::addRow(const std::uint32_t* row) {
    if (fromRow_ >= fromHeight_ || current_.empty()) return;
    sumAcross(0, 1, row, fromWidth_);
    int first = 0;
    float a = 0;
    const double rowRatio = static_cast<double>(height_) / fromHeight_;
    split(fromRow_, rowRatio, height_, first, a);
    const float b = static_cast<float>(rowRatio) - a;
    // A band that starts a later output row completes the one before it.
    while (currentRow_ < first) {
        emit(currentRow_, current_.data());
        // next_ already holds earlier rows' spill into the following output row, so it becomes
        // current and a cleared buffer takes its place.
        current_.swap(next_);
        std::fill(next_.begin(), next_.end(), 0.0f);
        ++currentRow_;
    }
    for (std::size_t i = 0; i < rowSums_.size(); ++i) current_[i] += rowSums_[i] * a;
    if (b > 0) {
        for (std::size_t i = 0; i < rowSums_.size(); ++i) next_[i] += rowSums_[i] * b;
    }
    // After the last source row both rows still held are written, next_ only if that output row
    // exists.
    if (++fromRow_ == fromHeight_) {
        emit(currentRow_, current_.data());
        if (currentRow_ + 1 < height_) emit(currentRow_ + 1, next_.data());
    }
}

void ImageShrinker::addPixels(int y, int first, int step, const std::uint32_t* pixels, int count) {
    // Bad coordinates or a run reaching past the source's width are ignored.
    if (allRows_.empty() || y < 0 || y >= fromHeight_ || first < 0 || step <= 0 || count <= 0 ||
        first + static_cast<long long>(step) * (count - 1) >= fromWidth_) {
        return;
    }
    sumAcross(first, step, pixels, count);
    int row = 0;
    float a = 0;
    const double rowRatio = static_cast<double>(height_) / fromHeight_;
    split(y, rowRatio, height_, row, a);
    const float b = static_cast<float>(rowRatio) - a;
    float* to = &allRows_[static_cast<std::size_t>(row) * rowSums_.size()];
    for (std::size_t i = 0; i < rowSums_.size(); ++i) to[i] += rowSums_[i] * a;
    if (b > 0 && row + 1 < height_) {
        to += rowSums_.size();
        for (std::size_t i = 0; i < rowSums_.size(); ++i) to[i] += rowSums_[i] * b;
    }
}

// Writes every output row; needed after addPixels, which writes nothing itself.
void ImageShrinker::finish() {
    if (allRows_.empty()) return;
    for (int row = 0; row < height_; ++row) {
        emit(row, &allRows_[static_cast<std::size_t>(row) * rowSums_.size()]);
    }
}

void ImageShrinker::emit(int row, const float* sums) {
    if (row < 0 || row >= height_) return;
    auto* to = reinterpret_cast<std::uint32_t*>(data_ + static_cast<std::ptrdiff_t>(row) * stride_);
    for (int x = 0; x < width_; ++x) {
        const float* s = &sums[static_cast<std::size_t>(x) * 4];
        auto byte = [](float value, std::uint32_t most) {
            return static_cast<std::uint32_t>(
                std::clamp(std::lround(value), 0L, static_cast<long>(most)));
        };
        // Alpha is clamped to 0..255 and each colour to 0..alpha.
        const std::uint32_t alpha = byte(s[0], 255);
        // Premultiplied colour never passes its alpha, whatever the rounding did.
        to[x] = alpha << 24 | byte(s[1], alpha) << 16 | byte(s[2], alpha) << 8 | byte(s[3], alpha);
    }
}

// Returns a new surface owned by the caller, or nullptr when a size is not positive or exceeds the
// source's, or the surface cannot be made; an equal size copies the pixels unchanged.
cairo_surface_t* ImageShrinker::shrink(cairo_surface_t* from, int width, int height) {
    const int fromWidth = cairo_image_surface_get_width(from);
    const int fromHeight = cairo_image_surface_get_height(from);
    if (width <= 0 || height <= 0 || width > fromWidth || height > fromHeight) return nullptr;
    cairo_surface_t* into = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    if (cairo_surface_status(into) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(into);
        return nullptr;
    }
    // Cairo asks for a flush before a surface's data is read directly and a mark_dirty after it is
    // written directly.
    cairo_surface_flush(from);
    const unsigned char* data = cairo_image_surface_get_data(from);
    const int stride = cairo_image_surface_get_stride(from);
    ImageShrinker shrinker(fromWidth, fromHeight, into);
    for (int y = 0; y < fromHeight; ++y) {
        shrinker.addRow(
            reinterpret_cast<const std::uint32_t*>(data + static_cast<std::ptrdiff_t>(y) * stride));
    }
    cairo_surface_mark_dirty(into);
    return into;
}

}  // namespace ui
