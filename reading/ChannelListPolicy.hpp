#pragma once

#include <cstdint>

#include "reading/ListEngineDelegate.hpp"

class ChildrenModel;
class ListModel;
class NewsModel;

// How the lists of a channel draw their rows; the screens answer their list engine with these,
// giving the channel of the moment (nullptr once it has gone).

// The rows of a list that draws every item alike, whatever its kind: adverts, the channel rows of
// a channel type, and plain article rows.
ListRowClass rowClassFor(const NewsModel& item, ListRowKind kind);
// The rows of a channel's items by the channel's flags: a video's own row, then a person's
// channel's rows, then an organisation's, then plain article rows.
ListRowClass rowClassOfChannel(const ChildrenModel* channel, const NewsModel& item,
                               ListRowKind kind);
// The rows of a channel-family answer: channel rows when its type is a channel type. Type 0
// stands for the button first chosen: the last in Uyghur, the first in Chinese.
ListRowKind rowKindOfTypes(std::int64_t type, const ListModel& answer);
