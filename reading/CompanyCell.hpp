#pragma once

#include <memory>
#include <string>

#include "reading/ArticleRow.hpp"

// The row of an item of an organisation's channel: the title alone, up to 3 lines.
class CompanyCell : public ArticleRow {
public:
    static constexpr const char* kReuseIdentifier = "company";
    explicit CompanyCell(std::string reuseIdentifier = kReuseIdentifier)
        : ArticleRow({15, 3, SecondLabel::None}, std::move(reuseIdentifier)) {}

    const std::shared_ptr<ui::ImageView>& viewForImage() const { return picture(); }
};
