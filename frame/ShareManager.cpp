#include "frame/ShareManager.hpp"

#include "frame/Util.hpp"
#include "platform/kits/WeChatKit.hpp"
#include "platform/net/HttpRequest.hpp"
#include "platform/net/UrlFormat.hpp"
#include "platform/ui/Image.hpp"

namespace {

void send(kits::WeChatMessage message, std::int32_t scene) {
    kits::WeChatSendRequest request;
    request.textOnly = false;
    request.message = std::move(message);
    request.scene = scene;
    kits::WeChatKit::shared().sendReq(request);
}

}  // namespace

void ShareManager::weChatClickEventWithUrl(const std::string& url, const std::string& title,
                                           const std::optional<std::string>& imgUrl,
                                           const std::string& content, std::int64_t wechatType) {
    sendLinkContentWithUrl(url, title, imgUrl, content, static_cast<std::int32_t>(wechatType));
}

void ShareManager::sendLinkContentWithUrl(const std::string& url, const std::string& title,
                                          const std::optional<std::string>& imgUrl,
                                          const std::string& content, std::int32_t scene) {
    kits::WeChatMessage message;
    message.title = title;
    message.description = content;
    message.webpageUrl = url;
    if (!imgUrl || imgUrl->empty()) {
        message.thumbnail = ui::Image::named("Icon-76@2x.png");
        send(std::move(message), scene);
        return;
    }
    auto request = net::HttpRequest::create(net::UrlFormat::escapeUrl(*imgUrl));
    request->setCompletion([message, scene](const net::HttpResponse& response) mutable {
        if (response.status == 200) message.thumbnail = ui::Image::decode(response.body);
        send(std::move(message), scene);
    });
    request->setFailure([message, scene](const net::HttpError&) { send(message, scene); });
    request->startAsynchronous();
}
