/*
 * Builds the engine's own table rows. Each row is a queued cell of the needed class, or a new one,
 * filled from the answer or the item. itemCell picks the cell class from the row class. The video
 * row and the three article classes share show, which sets the values, then the layout for the
 * user's language, then the title colour. Buttons are wired to the list engine only on freshly
 * made cells.
 */
#include "reading/ListRows.hpp"

#include "frame/Util.hpp"
#include "frame/records/ListModel.hpp"
#include "frame/records/NewsModel.hpp"
#include "reading/AddCell.hpp"
#include "reading/ArticleRow.hpp"
#include "reading/ChanelCell.hpp"
#include "reading/CompanyCell.hpp"
#include "reading/DataCell.hpp"
#include "reading/FollowService.hpp"
#include "reading/ListEngine.hpp"
#include "reading/NewsCell.hpp"
#include "reading/PersonCell.hpp"
#include "reading/RowSupport.hpp"
#include "reading/TVCell.hpp"
#include "reading/TopCell.hpp"

namespace rows {

namespace {

// Fills a video or article row with item (index: its place in the list), laid out for the
// language.
template <class Row>
void show(Row& cell, const std::shared_ptr<NewsModel>& item, std::int64_t index, bool uyghur,
          ui::Color titleColor) {
    cell.setValue(item, index);
    if (uyghur) {
        cell.setFrameForUg(*item);
    } else {
        cell.setFrameForZh(*item);
    }
    // The colour is set on every fill, so a reused cell takes this item's colour, grey for a read
    // article, and not the colour of the item it last showed.
    cell.lableForTitle()->setTextColor(titleColor);
}

}  // namespace

std::shared_ptr<ui::TableViewCell> headlineCell(ui::TableView& table,
                                                const core::ValueArray* topArticles) {
    auto cell =
        std::dynamic_pointer_cast<TopCell>(table.dequeueReusableCell(TopCell::kReuseIdentifier));
    // The headline dequeues by TopCell's own identifier and makes a new TopCell when none is
    // queued.
    if (!cell) cell = ui::create<TopCell>();
    // With topArticles null the cell is left as it came out of the queue. With an empty array it
    // is given nullptr, which means no headline.
    if (topArticles) {
        cell->setFrameWithObject(topArticles->empty() ? nullptr
                                                      : topArticles->front().as<NewsModel>());
    }
    return cell;
}

std::shared_ptr<ui::TableViewCell> dataCell(ui::TableView& table, const ListModel* answer) {
    bool fresh = false;
    auto cell = reuse<DataCell>(table, fresh);
    // The tiles are laid out for the table's current width. A missing answer, or an answer without
    // data, gives the cell nullptr.
    cell->setData(answer && answer->data() ? &*answer->data() : nullptr, table.bounds().width());
    return cell;
}

std::shared_ptr<ui::TableViewCell> itemCell(ui::TableView& table, ListRowClass rowClass,
                                            const std::shared_ptr<NewsModel>& item,
                                            std::int64_t index, const ItemLook& look,
                                            const std::shared_ptr<ListEngine>& list) {
    // The language is read on each call, so every row built afterwards takes the layout of the
    // language set at that moment.
    const bool uyghur = Util::userLanguageIsUyghurInApp();
    bool fresh = false;
    switch (rowClass) {
        case ListRowClass::Advert: {
            auto cell = reuse<AddCell>(table, fresh);
            // Adverts show only the big thumbnail; a missing thumbnail becomes an empty upload
            // path.
            loadPicture(cell->addImage(), uploadAddress(item->thumbnailBig().value_or("")), "");
            return cell;
        }
        case ListRowClass::Video: {
            auto cell = reuse<TVCell>(table, fresh);
            show(*cell, item, index, uyghur, look.titleColor);
            return cell;
        }
        case ListRowClass::Channel: {
            auto cell = reuse<ChanelCell>(table, fresh);
            // Only a freshly made cell gets the target; a dequeued cell was already wired when it
            // was first made.
            if (fresh) {
                cell->buttonForFollow()->addTarget(list, &ListEngine::followAction,
                                                   ui::Control::TouchUpInside);
            }
            cell->setValue(item, index);
            cell->setFrameForCell(*item);
            // A followed channel's button shows the followed state with the screen's title key,
            // for example the subscriptions page's cancel title.
            if (item->isFollow())
                FollowService::showState(*cell->buttonForFollow(), true, look.followedTitleKey);
            cell->lableForTitle()->setTextColor(look.titleColor);
            return cell;
        }
        case ListRowClass::Person:
        case ListRowClass::Company:
        case ListRowClass::News: {
            // The three classes share ArticleRow, so the radio wiring and show are written once
            // for all of them.
            std::shared_ptr<ArticleRow> cell;
            if (rowClass == ListRowClass::Person) {
                cell = reuse<PersonCell>(table, fresh);
            } else if (rowClass == ListRowClass::Company) {
                cell = reuse<CompanyCell>(table, fresh);
            } else {
                cell = reuse<NewsCell>(table, fresh);
            }
            if (fresh) {
                cell->buttonForRadio()->addTarget(list, &ListEngine::radioAction,
                                                  ui::Control::TouchUpInside);
            }
            show(*cell, item, index, uyghur, look.titleColor);
            return cell;
        }
    }
    // Reached only by a row class outside the enum's named values.
    return nullptr;
}

}  // namespace rows
