// The varok executable. The screens are not there yet: for now it loads the stored language,
// reads its strings table and reports what it found.
#include <cstdio>

#include "frame/Util.hpp"
#include "platform/core/Bundle.hpp"
#include "platform/core/Paths.hpp"
#include "views/ViewsHost.hpp"

int main() {
    Util::initUserLanguage();
    // Toasts, HUDs and alert boxes draw in the font the strings table names.
    ViewsHost::setAppFontNameSource([] { return Util::get("font_app"); });
    std::printf("varok %s\n", core::Bundle::shortVersion().c_str());
    std::printf("resources: %s\n", core::Bundle::main()->path().c_str());
    std::printf("settings:  %s\n", core::Paths::settings().c_str());
    std::printf("language:  %s (%s)\n", Util::userLanguage().value_or("").c_str(),
                Util::userLanguageOfApp().c_str());
    std::printf("news server: %s\n", Util::serverAddress().c_str());
    std::printf("article font size: %lld points\n", static_cast<long long>(Util::getFontSize()));
    std::printf("The screens and playback are not built yet; nothing more to show.\n");
    return 0;
}
