#include "shell/RecentRuns.h"

#include "platform/Settings.h"

#include <QFileInfo>

namespace {

const QString Key = QStringLiteral("RecentRuns");

} // namespace

QStringList RecentRuns::List() {
  const auto settings = ApplicationSettings();
  const QStringList stored = settings->value(Key).toStringList();
  QStringList existing;
  for (const QString& path : stored)
    if (QFileInfo(path).isFile() && existing.size() < MaxCount) existing << path;
  if (existing != stored) settings->setValue(Key, existing);
  return existing;
}

void RecentRuns::Add(const QString& path) {
  const QString absolute = QFileInfo(path).absoluteFilePath();
  QStringList list = List();
  list.removeAll(absolute);
  list.prepend(absolute);
  while (list.size() > MaxCount) list.removeLast();
  ApplicationSettings()->setValue(Key, list);
}
