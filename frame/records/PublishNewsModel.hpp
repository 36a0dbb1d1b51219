#pragma once

#include "platform/core/Record.hpp"

// A news item to publish; the publishing form uses NewsModel.
class PublishNewsModel : public core::Record {
    VAROK_RECORD_CLASS()

    VAROK_RECORD_FIELD(core::TextField, thumbnail, Thumbnail)
    VAROK_RECORD_FIELD(core::TextField, source, Source)
    VAROK_RECORD_FIELD(core::TextField, content, Content)
    VAROK_RECORD_FIELD(core::TextField, title, Title)
    VAROK_RECORD_FIELD(core::ListField, industries, Industries)
};
