#pragma once

#include <QSettings>

#include <memory>

// The application's own settings for the user: under the organisation's name when the
// application has one, else under its own name, never under Qt's "Unknown Organization".
std::unique_ptr<QSettings> ApplicationSettings();
