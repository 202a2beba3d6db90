#pragma once

#include <QSettings>

#include <functional>
#include <memory>

// Closing the settings stores them; where they cannot be stored (a folder that cannot be
// written) the user is told, once in the program's life, through the teller below.
struct TSettingsClose {
  void operator()(QSettings* settings) const;
};
using TSettings = std::unique_ptr<QSettings, TSettingsClose>;

// The application's own settings for the user: under the organisation's name when the
// application has one, else under its own name, never under Qt's "Unknown Organization".
// They are read from a regular file alone: a symbolic link at their path is read once when it
// points to a file, and replaced by a file; its target is never written. Anything else at
// their path (a pipe, a folder, a device) is neither read nor written: the settings then last
// until the program ends, and the user is told once.
TSettings ApplicationSettings();

// Whom the settings' problems are told to, each once: nobody until one is given (the program
// gives a message box).
void TellSettingsProblemsTo(std::function<void(const QString&)> tell);
