#pragma once

#include <cstdint>
#include <vector>

// Cairo's own declaration, so that users need not include cairo.
typedef struct _cairo_surface cairo_surface_t;

namespace ui {

// Shrinks a bitmap into a smaller one, each pixel the average of the part of the larger one it
// covers, taking the larger one's pixels as they are decoded: row by row, or pass by pass for an
// interlaced picture, whose passes each spread over the whole picture. Works on cairo's
// premultiplied ARGB32 words, which average without darkening transparent edges.
class ImageShrinker {
public:
    enum class Order {
        Rows,    // the rows in order, top first: two rows of sums held
        Passes,  // any pixel at any time, each once: sums held for every row of the smaller one
    };

    // into: a cairo ARGB32 image surface no larger than fromWidth by fromHeight either way.
    ImageShrinker(int fromWidth, int fromHeight, cairo_surface_t* into, Order order = Order::Rows);

    // Order::Rows: the next of the larger bitmap's rows, fromWidth native-endian words; the last
    // row written completes into.
    void addRow(const std::uint32_t* row);
    // Order::Passes: count pixels of row y of the larger bitmap, at columns first, first + step,
    // and so on. finish() completes into once every pixel has come.
    void addPixels(int y, int first, int step, const std::uint32_t* pixels, int count);
    void finish();

    // A new surface of width by height pixels with from's picture; nullptr when it cannot be made.
    static cairo_surface_t* shrink(cairo_surface_t* from, int width, int height);

private:
    // Sums pixels into rowSums_: one row of the larger bitmap, shrunk across.
    void sumAcross(int first, int step, const std::uint32_t* pixels, int count);
    void emit(int row, const float* sums);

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
    std::vector<float> rowSums_;  // one row, shrunk across
    std::vector<float> current_;  // the output row being filled
    std::vector<float> next_;     // the row after it, which a row of the larger one may reach
    std::vector<float> allRows_;  // Order::Passes: every output row being filled
    int fromRow_ = 0;
    int currentRow_ = 0;
};

}  // namespace ui
