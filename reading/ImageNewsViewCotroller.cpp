#include "reading/ImageNewsViewCotroller.hpp"

#include "frame/Util.hpp"
#include "frame/records/NewsModel.hpp"
#include "platform/net/UrlFormat.hpp"
#include "platform/ui/NavigationController.hpp"
#include "reading/ImageCell.hpp"
#include "reading/ReadingScreens.hpp"
#include "views/ViewsHost.hpp"

ListSettings ImageNewsViewCotroller::settings() {
    auto weak = core::weakFrom(this);
    ListSettings s;
    s.firstPageAddress = [](std::int64_t type) {
        return net::UrlFormat::format(Util::get("API_PICTURE_LIST"),
                                      {0LL, 0LL, static_cast<long long>(type), 0LL});
    };
    s.furtherPageAddress = [weak](std::int64_t lastId, std::int64_t type,
                                  std::int32_t page) -> std::optional<std::string> {
        auto self = weak.lock();
        if (!self || self->engine_->items().size() < 2) return std::nullopt;
        const auto& items = self->engine_->items();
        return net::UrlFormat::format(Util::get("API_PICTURE_LIST"),
                                      {static_cast<long long>(items[items.size() - 2]->catid()),
                                       static_cast<long long>(lastId), static_cast<long long>(type),
                                       static_cast<long long>(page)});
    };
    s.itemKind = [weak]() -> std::uint64_t {
        auto self = weak.lock();
        auto child = self ? self->childModel() : nullptr;
        if (!child) return 0;
        if (child->isEnterprises()) return 4;
        if (child->isEnrrepreneurs()) return 3;
        return child->isVideo() ? 1 : 0;
    };
    s.tableFrame = reading::tabTableFrame;
    s.hasSpinner = false;
    s.keepsReadMarks = false;
    s.headlineOpens = false;
    s.stopPlayerBeforeAdvancing = true;
    s.footerFont = ViewsHost::appFont(14);
    s.itemCell = [](ui::TableView& table, const std::shared_ptr<NewsModel>& item,
                    std::int64_t) -> std::shared_ptr<ui::TableViewCell> {
        auto cell = std::dynamic_pointer_cast<ImageCell>(
            table.dequeueReusableCell(ImageCell::kReuseIdentifier));
        if (!cell) cell = ui::create<ImageCell>();
        cell->setClipsToBounds(true);
        cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
        cell->setCellValue(*item);
        cell->lableForTitle()->setTextColor(ui::Color::whiteColor());
        return cell;
    };
    s.itemHeight = [](const NewsModel& item) {
        return ImageCell::heightForPictures(item.pictureData() ? item.pictureData()->size() : 0);
    };
    // Advertisements open the viewer too, with their own ids.
    s.didSelectItem = [weak](const std::shared_ptr<NewsModel>& item, ListRowKind) {
        auto self = weak.lock();
        auto navigation = self ? self->navigationController() : nullptr;
        if (navigation && item)
            reading::openPictureViewer(*navigation, item->propId(), item->catid());
    };
    return s;
}

void ImageNewsViewCotroller::viewDidLoad() {
    BaseViewController::viewDidLoad();
    // Fixed texts: the strings tables have no title for this tab.
    createNavBar(Util::userLanguageIsUyghurInApp() ? "رەسىم" : "图片", std::nullopt);
    settingsForiOS7();
    engine_ = ListEngine::create(core::sharedFrom(this), settings());
    engine_->viewDidLoad(view());
}

void ImageNewsViewCotroller::viewWillAppear(bool animated) {
    BaseViewController::viewWillAppear(animated);
    if (engine_) engine_->viewWillAppear();
}

void ImageNewsViewCotroller::viewWillDisappear(bool animated) {
    BaseViewController::viewWillDisappear(animated);
    if (engine_) engine_->viewWillDisappear();
}
