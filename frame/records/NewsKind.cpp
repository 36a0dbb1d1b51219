/*
 * Maps a channel's flags to the kind its lists give their items.
 */
#include "frame/records/NewsKind.hpp"

#include "frame/records/ChildrenModel.hpp"

NewsKind newsKindOfChannel(const ChildrenModel* channel, VideoItems video) {
    if (!channel) return NewsKind::Article;
    // Checked before the person flag, so a channel flagged as both gives Company.
    if (channel->isEnterprises()) return NewsKind::Company;
    if (channel->isEnrrepreneurs()) return NewsKind::Person;
    return channel->isVideo() && video == VideoItems::Marked ? NewsKind::Video : NewsKind::Article;
}
