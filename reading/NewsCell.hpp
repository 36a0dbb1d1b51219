#pragma once

#include <memory>
#include <string>

#include "reading/ArticleRow.hpp"

// A plain article row: the title (up to 3 lines, cut at the tail) over the date.
class NewsCell : public ArticleRow {
public:
    static constexpr const char* kReuseIdentifier = "news";
    explicit NewsCell(std::string reuseIdentifier = kReuseIdentifier)
        : ArticleRow({13, 3, SecondLabel::Time}, std::move(reuseIdentifier)) {}

    const std::shared_ptr<ui::ImageView>& newsImage() const { return picture(); }
    const std::shared_ptr<ui::Label>& lableForTime() const { return secondLabel(); }

protected:
    bool isNewsCell() const override { return true; }
};
