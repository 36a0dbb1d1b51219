#pragma once

#include <string>
#include <vector>

#include "platform/ui/Button.hpp"

// A platform button that carries the address of a sound. It is the kind of button the audio
// player keeps as its own state button; it is made like any button and adds only the address.
class IMAudioButton : public ui::Button {
public:
    using ui::Button::Button;

    // Nothing reads it: the player plays its own address.
    const std::string& url() const { return url_; }
    void setUrl(std::string url);

    void dumpAttributes(std::vector<std::string>& out) const override;

private:
    std::string url_;
};
