#pragma once

// Batch work without a window: run files exported as File > Export and File > Print write
// them, the kinds offered, the version and the help. Exit codes: 0 done; 1 a run refused or
// a file not written, each named on the error output with the reason the window gives; 2 a
// command line that cannot be followed, with a short usage text.

#include <QStringList>

// True when the arguments ask for it: one of the command line's own options is among them.
bool WantsCommandLine(int argc, char** argv);
// Makes the application object on the offscreen platform, so that no display is needed,
// and does the work; its exit code.
int RunCommandLine(int argc, char** argv);
// The work, once an application object exists; the arguments without the program's name.
int RunBatch(const QStringList& arguments);
