#pragma once

#include <QString>
#include <QStringList>

// The last run files opened or saved, newest first, kept in the application's settings.
namespace RecentRuns {

inline constexpr int MaxCount = 6;

// The files that still exist, each once (by its canonical path); those gone and the
// repeats are dropped from the settings too.
QStringList List();
// Puts the file first, by its absolute path, once only.
void Add(const QString& path);

} // namespace RecentRuns
