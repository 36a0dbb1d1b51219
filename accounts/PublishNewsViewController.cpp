/*
 * Drives the news form. init sets the field rules and the picture attachment, and viewDidLoad
 * builds the rows and table before getNews fetches the record. newsArrived then merges that record
 * into the entries without overwriting typed text. The industry chooser answers through saveValue.
 * The content text view keeps its text in stringForContent_ and shows a grey placeholder while
 * blank. sendAction runs the checks in order and posts to the publish or edit address. A success
 * either clears the entries for the next item or closes an edit after kReturnDelay.
 */
#include "accounts/PublishNewsViewController.hpp"

#include <limits>

#include "accounts/FormChecks.hpp"
#include "accounts/ImageAttachment.hpp"
#include "accounts/MultiLevelMultiSelection.hpp"
#include "frame/ServerRequest.hpp"
#include "frame/Util.hpp"
#include "frame/records/BaseModel.hpp"
#include "frame/records/NewsModel.hpp"
#include "platform/core/Json.hpp"
#include "platform/core/Mapper.hpp"
#include "platform/net/HttpClient.hpp"
#include "platform/net/HttpRequest.hpp"
#include "platform/net/HttpResponse.hpp"
#include "platform/net/UrlFormat.hpp"
#include "platform/ui/Application.hpp"
#include "platform/ui/Device.hpp"
#include "platform/ui/NavigationController.hpp"
#include "views/IMButton.hpp"
#include "views/IMImageView.hpp"
#include "views/IMLabel.hpp"
#include "views/IMTextView.hpp"

namespace {

// The entries have no length limit of their own; the rule only makes the form keep their texts.
constexpr std::size_t kUnlimited = std::numeric_limits<std::size_t>::max();

}  // namespace

void PublishNewsViewController::init() {
    FormViewController::init();
    // Set in init, before viewDidLoad builds the rows that carry these two tags.
    setFieldRule(kTitleTag, {kUnlimited});
    setFieldRule(kSourceTag, {kUnlimited});
    // The attachment holds only a weak reference back to this controller, so it does not keep the
    // form alive.
    imageAttachment_ = ImageAttachment::make(
        {FormRows::lineGrey(), "img_camera", true},
        std::weak_ptr<ui::ViewController>(core::sharedFrom<ui::ViewController>(this)));
}

void PublishNewsViewController::viewDidLoad() {
    FormViewController::viewDidLoad();
    settingsForiOS7();
    // Only an edit, pushed over another screen, has a way back.
    createNavBar(Util::get("SEND"), propId_ != 0 ? std::optional<std::string>("") : std::nullopt);
    // The rows are built before the table, because createTable lays out what tableRows returns.
    createMainView();
    const double top = contentTop();
    createTable(top);
    const ui::Size screen = ui::Device::current().screenSize;
    // The table runs from top to the tab bar. With a 667-high screen and a top of 64 it is 667 -
    // 64 - 49 = 554 high.
    table()->setFrame(ui::Rect(0, top, screen.width, screen.height - top - kTabBarHeight));
    // The fetch starts only once the table exists, so newsArrived can reload it.
    getNews();
    createHUDManager();
}

// Called from viewDidLoad, from newsArrived and from postSucceeded, and rebuilds every row each
// time.
void PublishNewsViewController::createMainView() {
    // An entry takes the record's value where the record has one and the user has not written
    // one yet: a record that arrives late never overwrites what was typed meanwhile.
    if (news_) {
        // With an entry "" and a record value "A", the entry becomes "A". With an entry "B", it
        // stays "B" whatever the record says.
        auto take = [](std::string& entry, const std::optional<std::string>& value) {
            if (FormChecks::isBlank(entry) && !Util::isBlankString(value)) entry = *value;
        };
        std::string title = storedText(kTitleTag);
        std::string source = storedText(kSourceTag);
        take(title, news_->title());
        take(source, news_->source());
        take(stringForContent_, news_->content());
        setStoredText(kTitleTag, title);
        setStoredText(kSourceTag, source);
    }
    createViewForTitle();
    createViewForSource();
    createViewForContent();
    createViewForImage();
    createViewForType();
    createViewForSend();
}

// The order follows the Row enum, so kTypeRow (4) is viewForType_ and kSendRow (5) is
// viewForSend_.
std::vector<std::shared_ptr<IMView>> PublishNewsViewController::tableRows() const {
    return {viewForTitle_, viewForSource_, viewForContent_,
            viewForImage_, viewForType_,   viewForSend_};
}

void PublishNewsViewController::createViewForTitle() {
    auto field = createViewForRow(
        viewForTitle_, Util::get("TITLE_NEWS_TITLE"),
        {.placeholder = Util::get("PLASE_HOLDER_NEWS_TITLE"), .tag = kTitleTag}, {40, 0, 2});
    // A rebuild shows the stored text, so typed titles survive createMainView.
    field->setText(storedText(kTitleTag));
}

void PublishNewsViewController::createViewForSource() {
    auto field = createViewForRow(
        viewForSource_, Util::get("TITLE_NEWS_SOURCE"),
        {.placeholder = Util::get("PLASE_HOLDER_NEWS_SOURCE"), .tag = kSourceTag}, {40, 0, 2});
    field->setText(storedText(kSourceTag));
    // The note under the field makes the row as tall as it needs; its line moves to the foot.
    auto& row = *viewForSource_;
    row.subviews().back()->removeFromSuperview();
    const double w = FormRows::screenWidth();
    const std::string note = Util::get("TITLE_NEWS_SOURCE_CONTENT");
    // The note is measured at the row width less 30, plus 10. A note measuring 36 gives a 46-high
    // label and an 86-high row.
    const double height = static_cast<double>(
        Util::getHeightOfString(note, FormRows::font(), ui::Size{w - 30, 2000}) + 10);
    auto label = IMLabel::initWithFrame(
        ui::Rect(15, 40, w - 30, height), note,
        FormRows::uyghur() ? ui::TextAlignment::Right : ui::TextAlignment::Left, ui::Color::black(),
        FormRows::font(), ui::Color::clear());
    label->setNumberOfLines(0);
    label->setLineBreakMode(ui::LineBreakMode::WordWrap);
    row.addSubview(label);
    ui::Rect frame = row.frame();
    row.setFrame(ui::Rect(frame.x(), frame.y(), frame.width(), 40 + height));
    FormRows::bottomLine(row);
}

void PublishNewsViewController::createViewForContent() {
    FormRows::prepareRow(viewForContent_, 120);
    auto& row = *viewForContent_;
    const double w = FormRows::screenWidth();
    const bool ug = FormRows::uyghur();
    const double edge = FormRows::titleLabel(row, Util::get("TITLE_NEWS_CONTENT"), false);
    // While the content is blank, the text view shows the placeholder in grey, and
    // textViewDidBeginEditing clears it. In Uyghur the view sits left of the title edge; otherwise
    // it sits right of it.
    const std::string& content = stringForContent_;
    const bool blank = FormChecks::isBlank(content);
    contentView_ = IMTextView::initWithFrame(
        ug ? ui::Rect(10, 5, edge - 10, 100) : ui::Rect(edge, 10, w - edge - 10, 100),
        std::weak_ptr<ui::TextViewDelegate>(core::sharedFrom(this)), ui::KeyboardType::Default,
        ui::ReturnKeyType::Done, blank ? Util::get("PLASE_HOLDER_NEWS_CONTENT") : content,
        ug ? ui::TextAlignment::Right : ui::TextAlignment::Left,
        blank ? FormRows::promptGrey() : ui::Color::black(), FormRows::font(),
        ui::Color::whiteColor(), ui::Color::clear());
    contentView_->setTag(kContentTag);
    row.addSubview(contentView_);
    FormRows::bottomLine(row);
}

void PublishNewsViewController::createViewForImage() {
    FormRows::prepareRow(viewForImage_, 120);
    auto& row = *viewForImage_;
    const double edge = FormRows::titleLabel(row, Util::get("TITLE_NEWS_IMAGE"), false);
    // A fresh picture row, unless the user has picked a picture for this item already.
    if (!imageAttachment_->hasPick()) imageAttachment_->forgetPicture();
    imageAttachment_->placeIn(row, ImageAttachment::previewFrame(edge, 10));
    FormRows::bottomLine(row);
}

void PublishNewsViewController::createViewForType() {
    FormRows::prepareRow(viewForType_, 40);
    // getTypeString gives nullopt while no industry is chosen, and the row gets the
    // select-category text alongside.
    FormRows::choiceRow(*viewForType_, Util::get("TITLE_CHANEL_TYPE"), getTypeString(),
                        Util::get("WARNING_SELECT_CATAGORY"));
}

void PublishNewsViewController::createViewForSend() {
    FormRows::prepareRow(viewForSend_, 100);
    auto send =
        FormRows::sendButton(ui::Rect(10, 16, FormRows::screenWidth() - 20, 44), Util::get("SEND"));
    // The target is added only when a shared owner of this controller is found; without one the
    // button has no action.
    if (auto self = core::sharedFrom(this)) {
        send->addTarget(self, &PublishNewsViewController::sendAction, ui::Control::TouchUpInside);
    }
    viewForSend_->addSubview(send);
}

// Names "A" and "B" give "A, B". A separator goes in only after non-empty text, so a nameless
// first industry followed by "B" gives "B", and a nameless second one gives "A, ".
std::optional<std::string> PublishNewsViewController::getTypeString() const {
    if (industries_.empty()) return std::nullopt;
    std::string joined;
    for (const auto& industry : industries_) {
        if (!joined.empty()) joined += ", ";
        joined += industry->propName().value_or("");
    }
    return joined;
}

void PublishNewsViewController::getNews() {
    // Cancelling the earlier request keeps a stale answer from landing after a newer one.
    if (fetch_) fetch_->cancel();
    fetch_ =
        ServerRequest(ServerRequest::address("API_GET_EDIT_NEWS", {static_cast<long long>(propId_),
                                                                   static_cast<long long>(catId_)}))
            .signedIn()
            .onFailure(core::bindWeak(this,
                                      [](PublishNewsViewController& self) {
                                          // fetch_ is cleared on both paths, so the next getNews
                                          // cancels nothing that has already finished.
                                          self.fetch_.reset();
                                          self.fetchFailed(std::nullopt);
                                      }))
            .send(this, &PublishNewsViewController::newsArrived);
}

void PublishNewsViewController::newsArrived(const net::HttpResponse& response) {
    // Cleared first, whatever the body holds.
    fetch_.reset();
    auto answer = core::Json::parse(response.body);
    // A record has no code: one that carries a code other than success is the server's refusal
    // (an item it no longer knows, a sign-in it no longer takes), in its own words.
    const core::Value* code =
        answer && answer->asDictionary() ? answer->asDictionary()->find("code") : nullptr;
    if (code && code->toInteger() != kServerSuccessCode) {
        fetchFailed(answer);
        return;
    }
    if (answer && answer->asDictionary()) news_ = core::Mapper::recordFromValue<NewsModel>(*answer);
    if (!news_) {
        // A new item starts empty anyway; an item to edit without its record did not come.
        if (propId_ != 0) fetchFailed(std::nullopt);
        return;
    }
    // The record's industries are taken only while the user has chosen none, so a choice made
    // during the fetch survives.
    if (industries_.empty()) industries_ = core::recordsOf<BaseModel>(news_->industries());
    createMainView();
    const auto& thumbnail = news_->thumbnail();
    if (thumbnail && !thumbnail->empty() && !imageAttachment_->hasPick()) {
        // The picture address is the UPLOAD_FILE text, a slash and the thumbnail name. It is
        // loaded only when the name is non-empty and the user has no pick.
        imageAttachment_->loadPicture(Util::get("UPLOAD_FILE") + "/" + *thumbnail);
    }
    if (table()) table()->reloadData();
}

void PublishNewsViewController::fetchFailed(const std::optional<core::Value>& answer) {
    // Over the window, so that it is still read on the screen the form goes back to.
    showWindowToast(failureText(answer));
    // A new item keeps its form usable after the message.
    if (propId_ == 0) return;
    // Empty rows would look like an empty item, and sending them would empty it: the item to
    // edit is not shown without its record, and the form goes.
    endEditing();
    if (table()) table()->setHidden(true);
    goBackAfter(kReturnDelay);
}

void PublishNewsViewController::rowSelected(std::int64_t row) {
    if (row != kTypeRow) return;
    auto self = core::sharedFrom(this);
    // The same controller is both the screen the chooser opens from and its delegate, which
    // answers through saveValue.
    MultiLevelMultiSelection::pushFrom(self, self);
}

// The remark is not used; the whole list replaces the chosen industries.
void PublishNewsViewController::saveValue(const std::vector<std::shared_ptr<BaseModel>>& list,
                                          std::int64_t) {
    industries_ = list;
    // The type row is rebuilt so it shows the new names before the table reloads.
    createViewForType();
    if (table()) table()->reloadData();
}

void PublishNewsViewController::textViewDidBeginEditing(ui::TextView& textView) {
    // The text is cleared only when nothing is stored and the view shows exactly the placeholder,
    // so real text is never wiped. The colour turns black in every case.
    if (FormChecks::isBlank(stringForContent_) &&
        textView.text() == Util::get("PLASE_HOLDER_NEWS_CONTENT")) {
        textView.setText("");
    }
    textView.setTextColor(ui::Color::black());
}

void PublishNewsViewController::textViewDidEndEditing(ui::TextView& textView) {
    // Stores the text on every end; a blank one puts back the grey placeholder.
    stringForContent_ = textView.text();
    if (FormChecks::isBlank(stringForContent_)) {
        textView.setText(Util::get("PLASE_HOLDER_NEWS_CONTENT"));
        textView.setTextColor(FormRows::promptGrey());
    }
}

void PublishNewsViewController::sendAction() {
    if (isPosting()) return;
    // Ending editing first makes textViewDidEndEditing store the content before it is read below.
    endEditing();
    NewsModel news;
    const std::string title = storedText(kTitleTag);
    const std::string source = storedText(kSourceTag);
    const std::string& content = stringForContent_;
    // Each entry pairs a message key with its failing condition and, for most, a step that writes
    // the entry into news. They go title, source, content, industries.
    const std::vector<FormCheck> checks = {
        {"PLASE_HOLDER_NEWS_TITLE", [&] { return FormChecks::isBlank(title); },
         [&] { news.setTitle(title); }},
        {"PLASE_HOLDER_NEWS_SOURCE", [&] { return FormChecks::isBlank(source); },
         [&] { news.setSource(source); }},
        {"PLASE_HOLDER_NEWS_CONTENT", [&] { return FormChecks::isBlank(content); },
         [&] {
             news.setContent(content);
             // Only a picture the user picked: a loaded thumbnail is the server's already.
             if (auto picture = imageAttachment_->encodedPick()) news.setThumbnail(*picture);
         }},
        {"WARNING_SELECT_CATAGORY", [&] { return industries_.empty(); },
         [&] {
             core::ValueArray list;
             // Each chosen industry goes into the record as an object value.
             for (const auto& industry : industries_) list.emplace_back(core::ObjectPtr(industry));
             news.setIndustries(std::move(list));
         }},
    };
    if (!FormChecks::run(checks, view())) return;
    showHUD();
    // propId_ 0 publishes a new item; any other value posts to the edit address built from propId_
    // and catId_.
    if (propId_ == 0) {
        postJson(core::Mapper::dictionaryOf(news), "API_PUBLISH_NEWS");
    } else {
        auto address = net::UrlFormat::format(
            Util::get("API_EDIT_NEWS"),
            {static_cast<long long>(propId_), static_cast<long long>(catId_)});
        postJsonTo(core::Mapper::dictionaryOf(news), address.value_or(""));
    }
    // The copy of the picture was for this send only.
    ImageAttachment::removeCopy();
}

void PublishNewsViewController::postSucceeded(const std::optional<core::Value>& answer) {
    hideHUD();
    showWindowToast(messageOf(answer));
    if (propId_ != 0) {
        goBackAfter(kReturnDelay);
        return;
    }
    // Ready for the next item: the rows show the fetched record again, without the entries.
    setStoredText(kTitleTag, "");
    setStoredText(kSourceTag, "");
    // The entries are cleared before createMainView, so take() fills them from news_ again.
    stringForContent_.clear();
    industries_.clear();
    imageAttachment_->forgetPicture();
    createMainView();
    if (table()) table()->reloadData();
}

void PublishNewsViewController::postFailed(const std::optional<core::Value>& answer) {
    hideHUD();
    // The entries stay as they were, so the user can send again.
    showWindowToast(failureText(answer));
}
