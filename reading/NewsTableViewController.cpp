#include "reading/NewsTableViewController.hpp"

#include "frame/Util.hpp"
#include "frame/records/NewsModel.hpp"
#include "platform/net/UrlFormat.hpp"
#include "platform/ui/Color.hpp"
#include "platform/ui/NavigationController.hpp"
#include "reading/WebViewController.hpp"

ListSettings NewsTableViewController::settings() {
    auto weak = core::weakFrom(this);
    auto channelId = [weak]() -> long long {
        auto self = weak.lock();
        auto child = self ? self->childrenModel() : nullptr;
        return child ? child->propId() : 0;
    };
    ListSettings s;
    s.firstPageAddress = [channelId](std::int64_t type) {
        return net::UrlFormat::format(Util::get("API_LIST_CATID_CITYID"),
                                      {channelId(), static_cast<long long>(type)});
    };
    s.furtherPageAddress = [channelId](std::int64_t lastId, std::int64_t type, std::int32_t page) {
        return net::UrlFormat::format(Util::get("API_GET_MORE"),
                                      {channelId(), static_cast<long long>(lastId),
                                       static_cast<long long>(type), static_cast<int>(page)});
    };
    auto child = [weak]() -> std::shared_ptr<ChildrenModel> {
        auto self = weak.lock();
        return self ? self->childrenModel() : nullptr;
    };
    s.itemKind = itemKindOfChannel(child, VideoItems::Plain);
    s.rowClass = rowClassOfChannel(child);
    s.typeRowIdentifier = "button_cell_" + std::to_string(channelId());
    auto open = [weak](const std::shared_ptr<NewsModel>& news) {
        auto self = weak.lock();
        if (!self || !news) return;
        auto navigation = self->navigationController();
        if (!navigation) return;
        auto child = self->childrenModel();
        navigation->pushViewController(
            WebViewController::initWithNews(news, child ? child->name().value_or("") : ""), true);
    };
    s.didSelectHeadline = open;
    s.didSelectItem = [open](const std::shared_ptr<NewsModel>& item, ListRowKind) { open(item); };
    return s;
}
