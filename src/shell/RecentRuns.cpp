/*
 * Recent run files live as a string list under one settings key; List prunes it on every read and
 * writes the pruned list back, and Add builds on that list.
 */
#include "shell/RecentRuns.h"

#include "platform/Settings.h"

#include <QFileInfo>

namespace {

const QString Key = QStringLiteral("RecentRuns");

} // namespace

QStringList RecentRuns::List() {
  const auto settings = ApplicationSettings();
  const QStringList stored = settings->value(Key).toStringList();
  // One entry per file, however many names lead to it: the first, which is the newest.
  QStringList existing, files;
  for (const QString& path : stored) {
    const QFileInfo file(path);
    // Once MaxCount entries are kept, the rest are skipped: eight distinct existing files keep the
    // first six.
    if (!file.isFile() || existing.size() >= MaxCount || files.contains(file.canonicalFilePath())) continue;
    existing << path;
    files << file.canonicalFilePath();
  }
  if (existing != stored) settings->setValue(Key, existing);
  return existing;
}

void RecentRuns::Add(const QString& path) {
  const QString absolute = QFileInfo(path).absoluteFilePath();
  const QString file = QFileInfo(path).canonicalFilePath();
  QStringList list = List();
  // Drops any entry that names the same file by another path before this one goes first.
  list.removeIf([&](const QString& p) { return p == absolute || QFileInfo(p).canonicalFilePath() == file; });
  list.prepend(absolute);
  while (list.size() > MaxCount) list.removeLast();
  ApplicationSettings()->setValue(Key, list);
}
