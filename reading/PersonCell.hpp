#pragma once

#include <memory>
#include <string>

#include "reading/ArticleRow.hpp"

// The row of an item of a person's channel: a one-line title over the subtitle.
class PersonCell : public ArticleRow {
public:
    static constexpr const char* kReuseIdentifier = "person";
    explicit PersonCell(std::string reuseIdentifier = kReuseIdentifier)
        : ArticleRow({15, 1, SecondLabel::Subtitle}, std::move(reuseIdentifier)) {}

    const std::shared_ptr<ui::ImageView>& viewForImage() const { return picture(); }
    const std::shared_ptr<ui::Label>& lableForSubtitle() const { return secondLabel(); }
};
