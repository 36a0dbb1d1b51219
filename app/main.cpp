// The varok executable. The screens are not there yet: for now it loads the stored language,
// reads its strings table, asks the news server for the top navigation and reports what it found.
#include <cstdio>

#include "frame/Util.hpp"
#include "frame/records/NavBarModel.hpp"
#include "platform/core/Bundle.hpp"
#include "platform/core/Mapper.hpp"
#include "platform/core/Paths.hpp"
#include "platform/core/RunLoop.hpp"
#include "platform/net/HttpRequest.hpp"
#include "views/PlatformLook.hpp"
#include "views/ViewsHost.hpp"

int main() {
    Util::initUserLanguage();
    // Toasts, HUDs and alert boxes draw in the font the strings table names.
    ViewsHost::setAppFontNameSource([] { return Util::get("font_app"); });
    ViewsHost::setTextSource([](std::string_view key) { return Util::get(key); });
    ViewsHost::setUserLanguageSource([] { return Util::userLanguage(); });
    // The platform's alerts and action sheets in the application's fonts.
    PlatformLook::install();

    std::printf("varok %s\n", core::Bundle::shortVersion().c_str());
    std::printf("resources: %s\n", core::Bundle::main()->path().c_str());
    std::printf("settings:  %s\n", core::Paths::settings().c_str());
    std::printf("language:  %s (%s)\n", Util::userLanguage().value_or("").c_str(),
                Util::userLanguageOfApp().c_str());
    std::printf("news server: %s\n", Util::serverAddress().c_str());
    std::printf("article font size: %lld points\n", static_cast<long long>(Util::getFontSize()));

    core::RunLoop& loop = core::RunLoop::main();
    auto request = net::HttpRequest::create(Util::get("url_varokmedia_test") +
                                            Util::get("url_get_topnav"));
    request->setTimeout(core::seconds(5));
    request->setBodyKind(net::BodyKind::Json);
    request->setCompletion([&](const net::HttpResponse& response) {
        auto channels = core::Mapper::recordsFromJson<NavBarModel>(response.body);
        std::printf("top navigation (HTTP %d):", response.status);
        for (const auto& channel : core::recordsOf<NavBarModel>(channels)) {
            std::printf(" [%s]", channel->name().value_or("").c_str());
        }
        std::printf("\n");
        loop.quit();
    });
    request->setFailure([&](const net::HttpError&) {
        std::printf("top navigation: the news server did not answer\n");
        loop.quit();
    });
    request->startAsynchronous();
    loop.run();

    std::printf("The screens are not built yet; nothing more to show.\n");
    return 0;
}
