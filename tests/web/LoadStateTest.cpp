// The states of a web page's load: in a build that checks (no NDEBUG), a move that the drawing
// in LoadState.hpp lacks ends the process at the one place that writes the state.

#include "platform/ui/gtk/LoadState.hpp"

#include <gtest/gtest.h>

namespace load_state_test {

using ui::webkit::LoadState;

TEST(LoadStateDeathTest, AMoveTheDrawingLacksIsCaughtWhereTheStateIsWritten) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    struct Case {
        LoadState from;
        LoadState to;
        bool drawn;
    };
    const Case cases[] = {
        {LoadState::Idle, LoadState::Asked, true},
        {LoadState::Finished, LoadState::Started, true},
        {LoadState::Started, LoadState::Committed, true},
        {LoadState::Failed, LoadState::FailedAfterCommit, true},
        {LoadState::Idle, LoadState::Failed, true},
        {LoadState::Failed, LoadState::Idle, true},
        // A stop leaves a committed page as it is.
        {LoadState::Committed, LoadState::Idle, false},
        {LoadState::Finished, LoadState::Idle, false},
        // Only a started load commits, and only a committed one finishes.
        {LoadState::Asked, LoadState::Committed, false},
        {LoadState::Started, LoadState::Finished, false},
        // A failure after the commit keeps what the commit put in the widget.
        {LoadState::Committed, LoadState::Failed, false},
        {LoadState::FailedAfterCommit, LoadState::Committed, false},
    };
    for (const Case& c : cases) {
        const std::string move =
            std::string(ui::webkit::nameOf(c.from)) + " to " + ui::webkit::nameOf(c.to);
        SCOPED_TRACE(move);
        EXPECT_EQ(ui::webkit::loadMoveAllowed(c.from, c.to), c.drawn);
        if (c.drawn) {
            ui::webkit::checkLoadMove(c.from, c.to);
        } else {
            // In an optimised build the move is let through.
            EXPECT_DEBUG_DEATH(ui::webkit::checkLoadMove(c.from, c.to), "moved from " + move);
        }
    }
}

}  // namespace load_state_test
