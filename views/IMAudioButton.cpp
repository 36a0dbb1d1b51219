/*
 * Stores a sound's address on a button and adds it to the view dump.
 */
#include "views/IMAudioButton.hpp"

#include <utility>

#include "platform/ui/ViewDump.hpp"

void IMAudioButton::setUrl(std::string url) {
    url_ = std::move(url);
}

void IMAudioButton::dumpAttributes(std::vector<std::string>& out) const {
    ui::Button::dumpAttributes(out);
    // An empty address leaves the dump the same as a plain button's.
    if (!url_.empty()) out.push_back("url=" + ui::ViewDump::quoted(url_));
}
