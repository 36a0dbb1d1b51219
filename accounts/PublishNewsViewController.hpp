#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "accounts/FormViewController.hpp"
#include "accounts/MultiLevelMultiSelectDelegate.hpp"
#include "platform/net/HttpRequest.hpp"

class BaseModel;
class IMTextView;
class ImageAttachment;
class NewsModel;
namespace net {
class HttpRequest;
}  // namespace net

// The form that publishes a news item (the publishing tab, propId 0) or edits one of the
// account's own (pushed with propId and catId set): title, source with its note, content, title
// picture, industries and send. It fills itself from the server's record of the item, checks
// the entries in a fixed order and posts them as one record. A new item sent successfully leaves
// the form ready for the next; an edit sent successfully closes the form.
class PublishNewsViewController : public FormViewController, public MultiLevelMultiSelectDelegate {
public:
    enum Tag : std::int64_t { kTitleTag = 0, kSourceTag = 1, kContentTag = 2 };
    enum Row : std::int64_t { kTitleRow, kSourceRow, kContentRow, kImageRow, kTypeRow, kSendRow };
    static constexpr double kReturnDelay = 1.5;
    // The tab bar's height: the table stops above it, also when the form is pushed.
    static constexpr double kTabBarHeight = 49;

    std::int64_t propId() const { return propId_; }
    void setPropId(std::int64_t id) { propId_ = id; }
    std::int64_t catId() const { return catId_; }
    void setCatId(std::int64_t id) { catId_ = id; }

    void init() override;
    void viewDidLoad() override;

    // Fetches the item (an empty record for a new one) and fills the rows from it. A failure, or
    // a refusal, says so; an item to edit then hides its rows and the form goes back.
    void getNews();
    void sendAction();
    // The industry chooser's answer: replaces the chosen industries.
    void saveValue(const std::vector<std::shared_ptr<BaseModel>>& list,
                   std::int64_t remark) override;
    // The chosen industries' names joined by ", "; nullopt while none is chosen.
    std::optional<std::string> getTypeString() const;

    void textViewDidBeginEditing(ui::TextView& textView) override;
    void textViewDidEndEditing(ui::TextView& textView) override;

    const std::shared_ptr<NewsModel>& fetchedNews() const { return news_; }
    const std::shared_ptr<ImageAttachment>& imageAttachment() const { return imageAttachment_; }
    const std::shared_ptr<IMTextView>& contentView() const { return contentView_; }
    const std::string& contentText() const { return stringForContent_; }
    const std::shared_ptr<IMView>& viewForSend() const { return viewForSend_; }
    const std::vector<std::shared_ptr<BaseModel>>& chosenIndustries() const { return industries_; }

protected:
    std::vector<std::shared_ptr<IMView>> tableRows() const override;
    void rowSelected(std::int64_t row) override;
    bool rowHighlights(std::int64_t row) const override { return row == kTypeRow; }
    void postSucceeded(const std::optional<core::Value>& answer) override;
    void postFailed(const std::optional<core::Value>& answer) override;

private:
    void newsArrived(const net::HttpResponse& response);
    // answer: the server's refusal, when it gave one.
    void fetchFailed(const std::optional<core::Value>& answer);
    void createMainView();
    void createViewForTitle();
    void createViewForSource();
    void createViewForContent();
    void createViewForImage();
    void createViewForType();
    void createViewForSend();

    std::int64_t propId_ = 0;
    std::int64_t catId_ = 0;
    std::shared_ptr<NewsModel> news_;
    std::vector<std::shared_ptr<BaseModel>> industries_;
    std::string stringForContent_;
    std::shared_ptr<net::HttpRequest> fetch_;
    std::shared_ptr<ImageAttachment> imageAttachment_;
    std::shared_ptr<IMTextView> contentView_;
    std::shared_ptr<IMView> viewForTitle_;
    std::shared_ptr<IMView> viewForSource_;
    std::shared_ptr<IMView> viewForContent_;
    std::shared_ptr<IMView> viewForImage_;
    std::shared_ptr<IMView> viewForType_;
    std::shared_ptr<IMView> viewForSend_;
};
