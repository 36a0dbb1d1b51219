#pragma once

#include <optional>
#include <string>

// Cairo's own declaration, so that users of the encoder need not include cairo.
typedef struct _cairo_surface cairo_surface_t;

namespace ui {

// Writes a bitmap as a baseline JPEG with libjpeg. The quality is the platform's, from 0 to 1;
// even its lowest gives a picture a person recognises, with its colours and its edges.
class JpegEncoder {
public:
    // The encoder's own scale (1 to 100) that quality 0 and quality 1 become; what lies between
    // is in proportion. libjpeg's lowest settings (below some 30) quantise whole blocks to one
    // flat colour and shift flat colours by tens of levels, which a phone's lowest setting never
    // does.
    static constexpr int kLowestLevel = 35;
    static constexpr int kHighestLevel = 100;
    static int levelFor(double quality);

    // The JPEG of surface (a cairo ARGB32 image surface, as every Image holds), with its transparent parts laid
    // over white; nullopt when it cannot be written. Colour is kept at full resolution rather than
    // halved each way: at the low levels used for sending, halved colour smears coloured print
    // (an identity card, a certificate, a caption) over its neighbours, and full colour costs no
    // more than the higher level that halved colour would need for the same error.
    static std::optional<std::string> encode(cairo_surface_t* surface, double quality);
};

}  // namespace ui
