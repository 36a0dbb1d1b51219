// What the web engine makes ready while the application is idle, ahead of the first article a
// reader opens: an article page's web view on this device, and a sample page like the articles.
// The application and the first-tap benchmark's probe prepare the engine with it alike.

#pragma once

#include "platform/ui/Device.hpp"
#include "platform/ui/Geometry.hpp"
#include "platform/ui/gtk/WebKitEngine.hpp"
#include "reading/ArticlePage.hpp"

inline ui::WebKitEngine::LikelyPages likelyPages() {
    const ui::Rect screen(0, 0, ui::Device::current().screenSize.width,
                          ui::Device::current().screenSize.height);
    return {.size = ArticlePage::webViewFrameIn(screen).size,
            .sampleDocument = ArticlePage::samplePage()};
}
