#pragma once

#include <cstdint>
#include <vector>

// Cairo's own declaration, so that users need not include cairo.
typedef struct _cairo_surface cairo_surface_t;

namespace ui {

// Shrinks a bitmap into a smaller one row by row, each pixel the average of the part of the
// larger one it covers, so the rows of a large picture can be taken as they are decoded. Works on
// cairo's premultiplied ARGB32 words, which average without darkening transparent edges.
class ImageShrinker {
public:
    // into: a cairo ARGB32 image surface no larger than fromWidth by fromHeight either way.
    ImageShrinker(int fromWidth, int fromHeight, cairo_surface_t* into);

    // The next of the larger bitmap's rows, fromWidth native-endian words; the last row written
    // completes into.
    void addRow(const std::uint32_t* row);

    // A new surface of width by height pixels with from's picture; nullptr when it cannot be made.
    static cairo_surface_t* shrink(cairo_surface_t* from, int width, int height);

private:
    void emit(int row, const std::vector<float>& sums);

    int fromWidth_;
    int fromHeight_;
    int width_;
    int height_;
    unsigned char* data_;
    int stride_;
    // For each column of the larger bitmap: the column it falls in first and the share it gives
    // that one; the rest goes to the next column.
    std::vector<int> column_;
    std::vector<float> share_;
    std::vector<float> rowSums_;   // one row, shrunk across
    std::vector<float> current_;   // the output row being filled
    std::vector<float> next_;      // the row after it, which a row of the larger one may reach
    int fromRow_ = 0;
    int currentRow_ = 0;
};

}  // namespace ui
