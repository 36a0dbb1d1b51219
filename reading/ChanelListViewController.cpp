/*
 * Shows one media account's article list under a header card. The list engine asks this screen for
 * its settings, page addresses and table frame. firstPageShown rebuilds the card from the list
 * model's MediaCard. headerCell puts that card into the header row, whose height headerHeight
 * derives from the screen width. Tapping an article opens it in a WebViewController titled with
 * the account's name.
 */
#include "reading/ChanelListViewController.hpp"

#include <string>

#include "frame/Util.hpp"
#include "frame/records/MediaCard.hpp"
#include "platform/net/UrlFormat.hpp"
#include "platform/ui/Application.hpp"
#include "platform/ui/Color.hpp"
#include "platform/ui/Device.hpp"
#include "platform/ui/NavigationController.hpp"
#include "reading/RowSupport.hpp"
#include "reading/WebViewController.hpp"
#include "views/IMImageView.hpp"
#include "views/IMLabel.hpp"
#include "views/ViewsHost.hpp"

namespace {

// A missing engine, list model or card each give null.
std::shared_ptr<MediaCard> cardOf(const ListEngine* engine) {
    return engine && engine->listModel() ? engine->listModel()->mediaCard() : nullptr;
}

// Counter text is the localized title, a line break, then the number. That is why the counter
// labels allow two lines.
std::string counterText(const std::string& titleKey, std::int64_t count) {
    return Util::get(titleKey) + "\n" + std::to_string(count);
}

}  // namespace

ListSettings ChanelListViewController::settings() {
    ListSettings s;
    s.kindOnFurtherPages = false;
    s.firstPageSendsStoredCookies = true;
    s.spinnerOnPullDown = true;
    s.readMarking = ReadMarking::TapsOnly;
    s.footerFont = ViewsHost::appFont(14);
    s.headerRow = true;
    return s;
}

std::optional<std::string> ChanelListViewController::firstPageAddress(ListEngine&, std::int64_t) {
    // Without a channel there is no address. The first page is keyed by the account's userId.
    // Further pages use its propId with the last item's id, the type, the page number and
    // kListKind.
    if (!chanel_) return std::nullopt;
    return net::UrlFormat::format(Util::get("API_LIST_CHANEL_CATID"),
                                  {static_cast<long long>(chanel_->userId())});
}

std::optional<std::string> ChanelListViewController::furtherPageAddress(ListEngine&,
                                                                        std::int64_t lastId,
                                                                        std::int64_t type,
                                                                        std::int32_t page) {
    if (!chanel_) return std::nullopt;
    return net::UrlFormat::format(
        Util::get("API_GET_MORE_FOR_CHANEL"),
        {static_cast<long long>(chanel_->propId()), static_cast<long long>(lastId),
         static_cast<long long>(type), static_cast<long long>(page), kListKind});
}

// The table fills from contentTop to the bottom of the screen. For example, top 64 on a 667-point
// screen gives a height of 603.
std::optional<ui::Rect> ChanelListViewController::tableFrame(ListEngine&, const ui::View& view) {
    const double top = contentTop();
    return ui::Rect{0, top, view.bounds().width(), ui::Device::current().screenSize.height - top};
}

void ChanelListViewController::firstPageShown(ListEngine&, const ListModel&) {
    // Rebuilds the card whenever a first page is shown.
    createViewForTop();
}

void ChanelListViewController::didSelectItem(ListEngine& list,
                                             const std::shared_ptr<NewsModel>& item, ListRowKind) {
    auto navigation = navigationController();
    if (!navigation || !item) return;
    // Titled with the account's own name, not the directory's channel.
    auto card = cardOf(&list);
    navigation->pushViewController(
        WebViewController::initWithNews(item, card ? card->mediaName().value_or("") : ""), true);
}

void ChanelListViewController::viewDidLoad() {
    ListScreen::viewDidLoad();
    settingsForiOS7();
    createNavBar(std::nullopt, std::string());
}

double ChanelListViewController::headerHeight(ListEngine& list) {
    // The header has zero height until a card exists. After that it is screen width divided by
    // kHeaderAspect, the same height createViewForTop gives the card.
    return cardOf(&list) ? rows::screenWidth() / kHeaderAspect : 0;
}

std::shared_ptr<ui::TableViewCell> ChanelListViewController::headerCell(ListEngine&,
                                                                        ui::TableView& table) {
    // Header cells are reused under "123", and the single viewForTop_ is added to each. Before the
    // first page there is no view, so the cell stays empty.
    auto cell = table.dequeueReusableCell("123");
    if (!cell) cell = ui::create<ui::TableViewCell>(ui::TableViewCellStyle::Default, "123");
    cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    cell->setClipsToBounds(true);
    if (viewForTop_) cell->contentView()->addSubview(viewForTop_);
    return cell;
}

void ChanelListViewController::createViewForTop() {
    const double W = rows::screenWidth();
    const double H = W / kHeaderAspect;
    if (!viewForTop_) {
        // The view is made once, then resized with its old subviews removed, so repeated first
        // pages do not stack cards.
        viewForTop_ = IMView::initWithFrame({0, 0, W, H}, std::nullopt, 0, ui::Color::clear(), 0);
    } else {
        viewForTop_->setFrame({0, 0, W, H});
        // Iterates over a copy, because removeFromSuperview changes the subview list during the
        // loop.
        for (const auto& view : std::vector<ui::ViewPtr>(viewForTop_->subviews()))
            view->removeFromSuperview();
    }
    auto card = cardOf(engine().get());
    // Without a card, a default MediaCard is drawn, so the header still comes up.
    const MediaCard empty;
    const MediaCard& c = card ? *card : empty;
    const bool uyghur = Util::userLanguageIsUyghurInApp();
    const ui::TextAlignment side = uyghur ? ui::TextAlignment::Right : ui::TextAlignment::Left;

    auto backdrop = ui::create<ui::View>(ui::Rect{0, 0, W, H});
    backdrop->setBackgroundColor(ui::Color::rgb(0, 0, 0, 0.8));
    viewForTop_->addSubview(backdrop);

    // Uyghur puts the avatar at the right and the texts to its left; Chinese mirrors both.
    const double avatarX = uyghur ? W - 110 : 10;
    const double textX = uyghur ? 10 : 120;
    auto avatar = IMImageView::initWithFrame({avatarX, 5, 100, 70}, nullptr,
                                             ui::Color::rgb255(200, 200, 200), 0);
    rows::loadPicture(avatar, rows::uploadAddress(c.avatar().value_or(""), false),
                      rows::kSmallPlaceholder);
    viewForTop_->addSubview(avatar);

    const std::string name = c.mediaName().value_or("");
    const ui::Font nameFont = rows::font(14);
    // The name's height is measured in a box W − 130 wide and 50 tall. The status line goes right
    // under it.
    const auto nameHeight =
        static_cast<double>(Util::getHeightOfString(name, nameFont, ui::Size{W - 130, 50}));
    auto nameLabel = IMLabel::initWithFrame({textX, 5, W - 130, nameHeight}, name, side,
                                            ui::Color::whiteColor(), nameFont, ui::Color::clear());
    nameLabel->setNumberOfLines(2);
    nameLabel->setLineBreakMode(ui::LineBreakMode::WordWrap);
    viewForTop_->addSubview(nameLabel);

    const std::string status =
        (uyghur ? c.verifyStatusNameUG() : c.verifyStatusNameZH()).value_or("");
    viewForTop_->addSubview(IMLabel::initWithFrame({textX, 5 + nameHeight, W - 130, 20}, status,
                                                   side, ui::Color::whiteColor(), rows::font(12),
                                                   ui::Color::clear()));

    // The summary fills the space between the avatar and the counters, from y 80 to H − 40. For H
    // 200 that is a box 80 tall.
    auto summary =
        IMLabel::initWithFrame({10, 80, W - 20, H - 120}, c.mediaSummary().value_or(""), side,
                               ui::Color::gray(), rows::font(12), ui::Color::clear());
    summary->setNumberOfLines(0);
    summary->setLineBreakMode(ui::LineBreakMode::WordWrap);
    viewForTop_->addSubview(summary);

    // The gaps between the counters let the backdrop show through as separators; the news and
    // visit counters trade sides with the language.
    auto counters =
        IMView::initWithFrame({0, H - 40, W, 40}, ui::Color::clear(), 0, ui::Color::clear(), 0);
    // On a 375-point screen: first spans 0 to 124, middle 126 to 248, last 250 to 375, leaving
    // 2-point gaps.
    const ui::Rect first{0, 0, W / 3 - 1, 40};
    const ui::Rect middle{W / 3 + 1, 0, W / 3 - 3, 40};
    const ui::Rect last{2 * W / 3, 0, W / 3, 40};
    struct Counter {
        const char* titleKey;
        std::int64_t count;
        ui::Rect frame;
    };
    // Uyghur puts news at the left and visits at the right; Chinese does the reverse. Follows
    // always sit in the middle.
    const Counter shown[] = {
        {"TITLE_NEWS", c.articleNum(), uyghur ? first : last},
        {"TITLE_FOLLOW", c.followNum(), middle},
        {"TITLE_VISIT", c.hits(), uyghur ? last : first},
    };
    for (const Counter& counter : shown) {
        auto label = IMLabel::initWithFrame(
            counter.frame, counterText(counter.titleKey, counter.count), ui::TextAlignment::Center,
            ui::Color::whiteColor(), rows::font(11), ui::Color::black());
        label->setNumberOfLines(2);
        counters->addSubview(label);
    }
    viewForTop_->addSubview(counters);
}
