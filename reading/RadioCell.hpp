#pragma once

#include <memory>
#include <string>

#include "platform/ui/TableViewCell.hpp"
#include "views/IMLabel.hpp"

class NewsModel;

// The radio tab's row: the title from the left and the size text at the right, the same in both
// languages.
class RadioCell : public ui::TableViewCell {
public:
    static constexpr const char* kReuseIdentifier = "radio_cell";
    explicit RadioCell(std::string reuseIdentifier = kReuseIdentifier)
        : ui::TableViewCell(ui::TableViewCellStyle::Default, std::move(reuseIdentifier)) {}
    void init() override;

    void setValueWithNews(const NewsModel& news);

    const std::shared_ptr<IMLabel>& lableForSize() const { return size_; }
    const std::shared_ptr<IMLabel>& lableForTitle() const { return title_; }

private:
    std::shared_ptr<IMLabel> size_;
    std::shared_ptr<IMLabel> title_;
};
