#pragma once

#include <functional>
#include <string>

class TSignal;
class TRunJournal;

// What a run reaches of the main window: its actions and its toggle button. The run
// calls the window only through these, so a test can drive it without one.
struct TRunActions {
  std::function<void()> SetAcqNbPoints;     // plans the next run
  std::function<void()> RefreshMainDisplay; // channels into the chart, repaint, pending messages
  std::function<void()> StartRealTime;      // one whole run
  std::function<void(bool)> SetTpsReelDown; // down state of the acquisition button
  // Where the samples are journaled as they come; none without a journal.
  TRunJournal* Journal = nullptr;
  std::string JournalPath;
  // Told once per run, with the reason, when the journal cannot be written and the run
  // goes on unguarded; may be empty.
  std::function<void(const std::string&)> JournalLost = {};
  // Runs a callback from the event loop after the given milliseconds. With it a run is
  // driven from the event loop, one sample per turn, so that the window answers between
  // samples; without it the run is driven to its end inside StartRealTime.
  std::function<void(int, std::function<void()>)> Schedule = {};
};

// One run. Without Schedule it returns when the run has ended; with it, once the run has
// started, and the run goes on from the event loop. The journal, when given, starts afresh with the
// run with room for the planned samples, takes each sample (handed to the system before every
// refresh) and gets its end record when the run ends; a journal that fails (another program
// cutting it short included) is dropped, JournalLost is told, and the
// run goes on. A run asked for while another is still on the stack (pressed again during
// the last refresh of an ending run) is refused. An ended run holds the samples taken alone.
void StartRealTime(TSignal& Signal, const TRunActions& actions);

// The acquisition button was clicked and is now down or up. Down, with Schedule, the run
// starts from the event loop, so that the click has been handled before it starts.
void TpsReelClick(bool bDown, const TRunActions& actions);

// True from the start of a run until its last step is done.
bool RunInProgress();
// True while a run driven from the event loop is in progress: nothing needs to process
// pending messages for it, the event loop does between samples.
bool RunDrivenByEventLoop();
// The samples the run in progress has taken; 0 without one.
int RunSamplesTaken();

// A run driven from the event loop ends here and now, at the samples taken, without
// reading the board again (the board is being closed). Nothing for a run on the stack.
void HaltRun();
// A run driven from the event loop is driven, without the event loop, up to the step where
// a stop asked now ends it; nothing for a run on the stack, whose stack ends it.
void FinishRun();

// Runs the command at once when no run is on the stack, otherwise right after the run
// has ended, so that nothing the run still does changes what the command did.
void AfterRun(std::function<void()> command);

// The channel arrays into the chart's Y data, element by element, each curve from its
// source in the curve table; never beyond an array's length.
void CopyChannelsToSignal(TSignal& Signal);
