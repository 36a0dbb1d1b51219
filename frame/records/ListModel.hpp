#pragma once

#include <cstdint>
#include <memory>

#include "frame/records/MediaCard.hpp"
#include "platform/core/Record.hpp"

// One page of a list: the answer to a list screen's first-page request.
//
// Its four lists go through their setters, which convert dictionaries into records of the list's
// class. Setting topArticle replaces the headlines; setting articleList, typeList or data appends
// to what the list already holds, so further pages accumulate.
class ListModel : public core::Record {
    VAROK_RECORD_CLASS()

    VAROK_RECORD_FIELD(std::int64_t, propId, PropId)
    VAROK_RECORD_FIELD(core::TextField, name, Name)
    VAROK_RECORD_CUSTOM_LIST(topArticle, TopArticle)
    VAROK_RECORD_CUSTOM_LIST(articleList, ArticleList)
    VAROK_RECORD_CUSTOM_LIST(typeList, TypeList)
    // Set on a media account's own page.
    VAROK_RECORD_FIELD(std::shared_ptr<MediaCard>, mediaCard, MediaCard)
    VAROK_RECORD_CUSTOM_LIST(data, Data)
};
