#pragma once

#include <string>
#include <string_view>

#include "platform/ui/Color.hpp"
#include "platform/ui/Font.hpp"
#include "platform/ui/Geometry.hpp"

namespace ui {

class Image;
class View;

// A text picture of a view tree, one line per view, indented two spaces per level:
//
//   Window (0,0,320,568) bg=#ffffff
//     Label (10,20,300,21) tag=3 text="hello" font="UKIJ CJK",16 textColor=#ffffff
//     Button (10,50,80,30) hidden alpha=0.5 radius=3 clips title="OK" background=#e36453
//
// Each line is the class name, the frame in the superview, the common attributes that differ
// from a fresh view and then what the view itself reports through View::dumpAttributes. The
// common ones are the tag, hidden, alpha, the background colour (bg), and the layer's corner
// radius, clipping (clips), shape mask (masked), border (border=width,colour) and shadow
// (shadow=colour,offset,blur, the colour's alpha times the shadow's opacity). Views report their
// look the same way: a font as font="name",size, colours as #rrggbb or #rrggbbaa, each only where
// it differs from the view's default. Numbers are rounded to two decimals without trailing zeros,
// so that rounding noise does not change the dump.
class ViewDump {
public:
    struct Options {
        // Leave out hidden views and everything under them.
        bool skipHidden = false;
        // Levels below the root to include (-1: all).
        int maxDepth = -1;
    };

    static std::string dump(const View& root);
    static std::string dump(const View& root, const Options& options);
    // The one line of view, without indentation or newline.
    static std::string line(const View& view);

    // Formatting helpers, so that views report their attributes the same way.
    static std::string number(double value);
    static std::string point(Point p);                 // (x,y)
    static std::string size(Size s);                   // (w,h)
    static std::string rect(Rect r);                   // (x,y,w,h)
    static std::string quoted(std::string_view text);  // "text" with \" \\ \n \t escaped
    static std::string color(const Color& c);          // #rrggbb or #rrggbbaa
    static std::string font(const Font& f);            // "name",size
    // The resource name; a one-pixel image (a colour stretched over a background) as its colour;
    // else the size.
    static std::string image(const Image& image);
};

}  // namespace ui
