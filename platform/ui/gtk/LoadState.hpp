#pragma once

// The states of a page's load in the web engine, and the moves between them. Nothing outside
// ui/gtk uses it.
namespace ui::webkit {

// A page's load, as WebKit tells it:
//   Idle               nothing loads: none was asked for yet, or it stopped before its commit
//   Asked              we asked for a load (loadURL, loadHTML, a window the page would open)
//                      that has not started: the next load to start is ours
//   Started            a load started; the widget still holds the page before
//   Committed          the new page replaced the one before in the widget
//   Finished           its load finished
//   Failed             the load failed before its commit: the view keeps what it showed
//   FailedAfterCommit  the load failed after its commit: the page committed stays drawable
//
// Only the transitions below move it, each named for the event that moves it:
//   any ── loadAsked ──> Asked
//   Asked ── loadStarted ──> Started               WEBKIT_LOAD_STARTED of our load
//   any ── loadStarted ──> Started                 a navigation the page started itself
//   Started ── loadCommitted ──> Committed         WEBKIT_LOAD_COMMITTED
//   Committed ── loadFinished ──> Finished         WEBKIT_LOAD_FINISHED
//   Asked ── loadFailed ──> Failed                 refused before it started (a port no
//                                                  browser may use); a cancel there is the
//                                                  load ours replaced, and changes nothing
//   Started ── loadFailed ──> Failed               load-failed
//   Idle ── loadFailed ──> Failed                  load-failed of a load stopped before its
//                                                  commit, which WebKit tells after the stop
//   Committed, Finished ── loadFailed ──> FailedAfterCommit
//   not committed ── loadStopped, lifeCut ──> Idle  stopLoading; the web process ended, the
//                                                  page grew too large, the network went
// A stop leaves a committed page as it is: the picture is still the page's. What WebKit says
// later of a load replaced or stopped carries an old navigation and is dropped. A commit held
// back (holdCommitForTesting) may come after LOAD_FINISHED or load-failed (Failed ──
// loadCommitted ──> FailedAfterCommit). The document being read is no state of its own, for
// WebKit may answer after LOAD_FINISHED (Commit::documentLoaded).
enum class LoadState { Idle, Asked, Started, Committed, Finished, Failed, FailedAfterCommit };

// Whether the drawing above has a move from one state to the other.
bool loadMoveAllowed(LoadState from, LoadState to);
// Ends the process, naming both states, when the move is not drawn above; does nothing in an
// optimised build (NDEBUG), where the drawing is trusted.
void checkLoadMove(LoadState from, LoadState to);
const char* nameOf(LoadState state);

}  // namespace ui::webkit
