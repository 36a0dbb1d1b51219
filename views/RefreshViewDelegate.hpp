#pragma once

// What the engine tells a header or footer view; the view changes its look only here.
class RefreshViewDelegate {
public:
    virtual ~RefreshViewDelegate() = default;
    // The engine has just given the view a new frame.
    virtual void resetLayoutSubViews() = 0;
    // The pull has passed the threshold; letting go now would engage.
    virtual void canEngageRefresh() = 0;
    // The pull is towards this end but short of the threshold.
    virtual void didDisengageRefresh() = 0;
    virtual void startRefreshing() = 0;
    virtual void finishRefreshing() = 0;
};
