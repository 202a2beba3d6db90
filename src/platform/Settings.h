#pragma once

#include <QSettings>

#include <memory>

// The application's own settings for the user: under the organisation's name when the
// application has one, else under its own name, never under Qt's "Unknown Organization".
// A symbolic link at their path is read once and replaced by a file; its target is never written.
std::unique_ptr<QSettings> ApplicationSettings();
