/*
 * Tests the multi-level multi-select industry chooser and the single-choice table, both of which
 * load industries from the fake server's /api/industries. Recorder sits under the chooser as its
 * delegate and records each saveValue call as a string. SetUp shows the root and pushes the
 * recorder. open pushes a titled chooser over whatever is on top, tap drives selection through the
 * table delegate method, and rows reads each cell's label, with "+" for a ticked row. Tests cover
 * tick order, back versus save, the spinner, repeated loads, the offline copy, an empty list and
 * the forms' category rows.
 */
#include "accounts/MultiLevelMultiSelection.hpp"

#include <gtest/gtest.h>

#include <algorithm>

#include "accounts/LocationStyleCell.hpp"
#include "accounts/MultiLevelSingleSelectionTable.hpp"
#include "accounts/MultiSelectCell.hpp"
#include "accounts/RegisterViewController.hpp"
#include "frame/records/BaseModel.hpp"
#include "tests/accounts/AccountsTestSupport.hpp"
#include "views/IMImageView.hpp"
#include "views/IMLabel.hpp"
#include "views/ProgressHUD.hpp"

namespace multi_level_multi_selection_test {

using accountstest::AccountsFixture;

// Hears what the chooser reports, in order.
class Recorder : public ui::ViewController, public MultiLevelMultiSelectDelegate {
public:
    void saveValue(const std::vector<std::shared_ptr<BaseModel>>& list,
                   std::int64_t remark) override {
        std::string names;
        // Names are joined with ","; an empty list gives an empty string, so a report reads like
        // "/4".
        for (const auto& item : list) names += (names.empty() ? "" : ",") + *item->propName();
        // Each report is the joined names, a slash, and the remark.
        reports.push_back(names + "/" + std::to_string(remark));
    }
    std::vector<std::string> reports;
};

class MultiLevelMultiSelectionTest : public AccountsFixture {
protected:
    void SetUp() override {
        AccountsFixture::SetUp();
        showRoot();
        recorder_ = ui::create<Recorder>();
        // The stack is root then recorder, so a chooser that finishes returns to the recorder.
        navigation_->pushViewController(recorder_, false);
        settle();
    }

    std::shared_ptr<MultiLevelMultiSelection> open() {
        auto chooser = ui::create<MultiLevelMultiSelection>();
        chooser->setStringForTitle(Util::get("TITLE_CATAGORY"));
        chooser->setDelegate(recorder_);
        navigation_->pushViewController(chooser, false);
        settle();
        return chooser;
    }

    void tap(MultiLevelMultiSelection& chooser, std::int64_t row) {
        // Calls the selection method directly in section 0, without a touch.
        chooser.didSelectRowAtIndexPath(*chooser.table(), ui::IndexPath{0, row});
    }

    // The rows as shown: the name, with "+" when ticked.
    std::vector<std::string> rows(MultiLevelMultiSelection& chooser) {
        std::vector<std::string> out;
        auto& table = *chooser.table();
        for (std::int64_t row = 0; row < chooser.numberOfRowsInSection(table, 0); ++row) {
            auto cell = std::dynamic_pointer_cast<MultiSelectCell>(
                chooser.cellForRowAtIndexPath(table, ui::IndexPath{0, row}));
            // A shown selection view marks a ticked row.
            out.push_back(cell->lableForTitle()->text() +
                          (cell->viewForSelected()->isHidden() ? "" : "+"));
        }
        return out;
    }

    std::shared_ptr<Recorder> recorder_;
};

TEST_F(MultiLevelMultiSelectionTest, TicksInTheOrderTappedAndSavesThemToTheForm) {
    auto chooser = open();
    EXPECT_EQ(rows(*chooser), (std::vector<std::string>{"ساياھەت", "يېزا ئىگىلىكى", "مائارىپ"}));
    // Taps 2, 0, 1, 1 leave rows 2 and 0 ticked. The report lists them in that tap order, not in
    // row order.
    tap(*chooser, 2);
    tap(*chooser, 0);
    tap(*chooser, 1);
    // A second tap unticks.
    tap(*chooser, 1);
    EXPECT_EQ(rows(*chooser), (std::vector<std::string>{"ساياھەت+", "يېزا ئىگىلىكى", "مائارىپ+"}));
    press(*chooser->saveButton());
    // One second lets the chooser's pop finish before top() is read.
    advance(1);
    EXPECT_EQ(recorder_->reports, (std::vector<std::string>{"مائارىپ,ساياھەت/0"}));
    EXPECT_EQ(top(), recorder_);
}

TEST_F(MultiLevelMultiSelectionTest, SavingReportsEvenNothingAndThenThePresetList) {
    auto chooser = open();
    auto preset = std::make_shared<BaseModel>();
    preset->setPropId(9);
    preset->setPropName("p");
    // With a preset list and nothing ticked, a single press yields two reports: first the empty
    // selection, then the preset's names, both with remark 4.
    chooser->setArrayForValue({preset});
    chooser->setRemark(4);
    press(*chooser->saveButton());
    EXPECT_EQ(recorder_->reports, (std::vector<std::string>{"/4", "p/4"}));
}

TEST_F(MultiLevelMultiSelectionTest, BackReportsNothingAndAChooserOverAChooserSavesToTheForm) {
    auto chooser = open();
    tap(*chooser, 0);
    // Back pops the chooser without calling saveValue.
    press(*chooser->backButton());
    advance(1);
    EXPECT_TRUE(recorder_->reports.empty());
    EXPECT_EQ(top(), recorder_);

    open();
    // Two choosers are stacked. Saving from the upper one reports once to the recorder and leaves
    // both, so the recorder is on top again.
    auto upper = open();
    tap(*upper, 1);
    press(*upper->saveButton());
    advance(1);
    EXPECT_EQ(recorder_->reports, (std::vector<std::string>{"يېزا ئىگىلىكى/0"}));
    EXPECT_EQ(top(), recorder_);
}

// The spinner leaves the moment the rows show, in both choosers; nothing of it is left over them.
TEST_F(MultiLevelMultiSelectionTest, TheSpinnerLeavesAsTheRowsShow) {
    // Counts only ProgressHUD views that are direct subviews of the table.
    auto spinners = [](const ui::View& table) {
        return std::count_if(table.subviews().begin(), table.subviews().end(), [](const auto& v) {
            return std::dynamic_pointer_cast<ProgressHUD>(v) != nullptr;
        });
    };
    auto multi = open();
    ASSERT_EQ(rows(*multi).size(), 3u);
    EXPECT_EQ(spinners(*multi->table()), 0);
    auto single = MultiLevelSingleSelectionTable::initWithList({}, 0, recorder_, 0, "T", false);
    navigation_->pushViewController(single, false);
    settle();
    // The single-choice table, given no items, shows the server's three.
    ASSERT_EQ(single->arrayForList().size(), 3u);
    EXPECT_EQ(spinners(*single->table()), 0);
}

TEST_F(MultiLevelMultiSelectionTest, ShownAgainItListsEachIndustryOnce) {
    auto chooser = open();
    // A second appearance requests again (two requests in all), yet the rows stay at three rather
    // than doubling.
    chooser->viewDidAppear(false);
    settle();
    EXPECT_EQ(rows(*chooser).size(), 3u);
    EXPECT_EQ(server_.requestCount("/api/industries"), 2u);
}

TEST_F(MultiLevelMultiSelectionTest, OfflineItShowsTheCopyAndWithoutOneItSaysSo) {
    // Never loaded: the toast, and the chooser stays.
    server_.setFault("/api/industries", NewsServer::Fault::DropConnection);
    auto chooser = open();
    EXPECT_EQ(toast(), Util::get("content_canTload"));
    // A dropped first load leaves the list empty and the chooser open with the load-failure toast.
    EXPECT_TRUE(rows(*chooser).empty());
    EXPECT_EQ(top(), chooser);
    navigation_->popViewController(false);
    settle();

    server_.clearFaults();
    // A successful load here keeps the copy that the offline open below falls back on.
    open();
    navigation_->popViewController(false);
    settle();
    // Loaded once, the copy fills the list when the server cannot be reached.
    server_.setFault("/api/industries", NewsServer::Fault::DropConnection);
    chooser = open();
    EXPECT_EQ(rows(*chooser).size(), 3u);
}

TEST_F(MultiLevelMultiSelectionTest, AnEmptyListReturnsAtOnceAndALeftChooserHearsNothing) {
    server_.setFault("/api/industries", NewsServer::Fault::EmptyArray);
    auto chooser = open();
    // An empty array makes the chooser pop itself within a second, and no report is made.
    advance(1);
    EXPECT_EQ(top(), recorder_);
    EXPECT_TRUE(recorder_->reports.empty());

    server_.clearFaults();
    chooser = ui::create<MultiLevelMultiSelection>();
    chooser->setDelegate(recorder_);
    navigation_->pushViewController(chooser, false);
    // Gone before the answer: the answer finds nothing to fill.
    navigation_->popViewController(false);
    settle();
    EXPECT_TRUE(chooser->arrayForList().empty());
}

TEST_F(MultiLevelMultiSelectionTest,
       TheSingleChoiceTableListsTheGivenItemsFirstAndReportsItsValue) {
    auto given = std::make_shared<BaseModel>();
    given->setPropId(100);
    given->setPropName("given");
    auto table = MultiLevelSingleSelectionTable::initWithList({given}, 2, recorder_, 7, "T", true);
    navigation_->pushViewController(table, false);
    settle();
    table->viewDidAppear(false);
    settle();
    // After a second appearance the table still holds four rows: the given item first, then the
    // server's three once each.
    ASSERT_EQ(table->arrayForList().size(), 4u) << "the given item and the server's three, once";
    EXPECT_EQ(*table->arrayForList().front()->propName(), "given");
    auto cell = std::dynamic_pointer_cast<LocationStyleCell>(
        table->cellForRowAtIndexPath(*table->table(), ui::IndexPath{0, 1}));
    EXPECT_EQ(cell->lableForTitle()->text(), "ساياھەت");
    // Row 1 is the server's first industry, shown without an arrow.
    EXPECT_TRUE(cell->viewForArrow()->isHidden());
    press(*table->sureButton());
    advance(1);
    // The sure button reports an empty name list with remark 7.
    EXPECT_EQ(recorder_->reports, (std::vector<std::string>{"/7"}));
    EXPECT_EQ(top(), recorder_);
}

TEST_F(MultiLevelMultiSelectionTest, TheFormsOpenItOnTheirCategoryRow) {
    auto form = push<RegisterViewController>();
    // Selecting the form's category row pushes the chooser.
    form->didSelectRowAtIndexPath(*form->table(),
                                  ui::IndexPath{0, RegisterViewController::kCatagoryRow});
    advance(1);
    auto chooser = std::dynamic_pointer_cast<MultiLevelMultiSelection>(top());
    ASSERT_TRUE(chooser);
    EXPECT_EQ(chooser->stringForTitle(), Util::get("TITLE_CATAGORY"));
    tap(*chooser, 1);
    press(*chooser->saveButton());
    advance(1);
    EXPECT_EQ(top(), form);
    // The chosen name comes back into the form's category string.
    EXPECT_EQ(form->getCatagoryString(), "يېزا ئىگىلىكى");
}

}  // namespace multi_level_multi_selection_test
