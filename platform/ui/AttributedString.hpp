#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/Color.hpp"
#include "platform/ui/Font.hpp"

namespace ui {

// What a run of attributed text says about its look. An absent attribute lets the control that
// shows the text fill in its own (a label's font and text colour).
struct TextAttributes {
    std::optional<Font> font;
    std::optional<Color> foregroundColor;
    bool operator==(const TextAttributes&) const = default;
};

// UTF-8 text in runs that each carry their own attributes. Adjacent runs with equal attributes
// are merged, so runs() is the shortest description of the text.
class AttributedString {
public:
    // A byte range of string() and its attributes; runs cover the text without gaps.
    struct Run {
        std::size_t start = 0;
        std::size_t length = 0;
        TextAttributes attributes;
        bool operator==(const Run&) const = default;
    };

    AttributedString() = default;
    explicit AttributedString(std::string text, TextAttributes attributes = {});

    const std::string& string() const { return string_; }
    const std::vector<Run>& runs() const { return runs_; }
    bool empty() const { return string_.empty(); }

    void append(std::string_view text, const TextAttributes& attributes);
    // The attributes of the run holding the byte at index; empty attributes past the end.
    TextAttributes attributesAt(std::size_t index) const;

    // Reads the small HTML fragments the screens build: nested <span> elements whose style
    // attribute gives color (a name, #rgb, #rrggbb or rgb()), font-size in px (one px is one
    // point) and font-family; inner spans override outer ones. As the platform's HTML import
    // does, every run gets a font and a colour: what no style gives is Times New Roman, 12 points,
    // black. Other tags are dropped and their text kept; the entities &amp; &lt; &gt; &quot; &apos;
    // &nbsp; and numeric ones are decoded; white space collapses as HTML collapses it. Never fails:
    // malformed markup reads as text.
    static AttributedString fromHtml(std::string_view html);

    bool operator==(const AttributedString&) const = default;

private:
    std::string string_;
    std::vector<Run> runs_;
};

}  // namespace ui
