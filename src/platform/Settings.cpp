#include "platform/Settings.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QList>

#include <utility>

namespace {

std::unique_ptr<QSettings> UserSettings() {
  const QString application = QCoreApplication::applicationName();
  const QString organization = QCoreApplication::organizationName();
  return std::make_unique<QSettings>(QSettings::NativeFormat, QSettings::UserScope,
                                     organization.isEmpty() ? application : organization, application);
}

} // namespace

std::unique_ptr<QSettings> ApplicationSettings() {
  auto settings = UserSettings();
  // Qt writes through a link at the settings' path into whatever it points to. The values
  // are read through it once; the link then gives way to a file of their own.
  const QString path = settings->fileName();
  if (!QFileInfo(path).isSymLink()) return settings;
  QList<std::pair<QString, QVariant>> values;
  for (const QString& key : settings->allKeys()) values.append({key, settings->value(key)});
  settings.reset(); // nothing changed, nothing written
  QFile::remove(path);
  settings = UserSettings();
  for (const auto& [key, value] : values) settings->setValue(key, value);
  return settings;
}
