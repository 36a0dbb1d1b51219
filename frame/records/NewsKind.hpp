#pragma once

#include <cstdint>

class ChildrenModel;

// What a list made of an article, kept in NewsModel::newsType. The numbers are those the
// favourites store and the server's JSON carry, so they never change.
enum class NewsKind : std::uint64_t {
    Article = 0,
    Video = 1,
    // An item of a person's channel.
    Person = 3,
    // An item of an organisation's channel.
    Company = 4,
    // No list gives it; a stored favourite of this kind is drawn half the screen's width high.
    Wide = 5,
};

// Whether a list marks a video channel's items as videos. Every list does but the news list,
// which keeps them plain articles (a video channel is listed by the video tab).
enum class VideoItems { Marked, Plain };

// The kind a channel's lists give their items: an organisation's whatever its other flags, then
// a person's, then a video channel's (when the list marks them); a plain article for any other
// channel and for none.
NewsKind newsKindOfChannel(const ChildrenModel* channel, VideoItems video = VideoItems::Marked);
