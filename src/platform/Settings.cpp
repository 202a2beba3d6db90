#include "platform/Settings.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QSet>
#include <QTemporaryDir>

#include <functional>
#include <sys/stat.h>
#include <utility>

namespace {

std::function<void(const QString&)>& Teller() {
  static std::function<void(const QString&)> tell;
  return tell;
}

// Each word told once in the program's life (it names the place the settings were meant for).
void TellOnce(const QString& text) {
  static QSet<QString> told;
  if (!Teller() || told.contains(text)) return;
  told.insert(text);
  Teller()(text);
}

QString Organization() {
  const QString organization = QCoreApplication::organizationName();
  return organization.isEmpty() ? QCoreApplication::applicationName() : organization;
}

TSettings UserSettings() {
  return TSettings(new QSettings(QSettings::NativeFormat, QSettings::UserScope, Organization(),
                                 QCoreApplication::applicationName()));
}

// Where the settings live, found without opening them: a QSettings reads its files as it is
// made (its own and the organisation's, which it falls back on), and the open of a pipe waits
// for a writer for good. Names of the same folder that no one uses are opened instead.
QString ConfigFolder() {
  const QSettings probe(QSettings::NativeFormat, QSettings::UserScope, "quindral-path-probe", "quindral-path-probe");
  return QFileInfo(QFileInfo(probe.fileName()).path()).path();
}

QString SettingsPath() {
  return ConfigFolder() + "/" + Organization() + "/" + QCoreApplication::applicationName() + ".conf";
}

// The organisation's settings, which Qt reads beside the application's.
QString FallbackPath() { return ConfigFolder() + "/" + Organization() + ".conf"; }

// Settings for this run of the program alone, in a folder that goes with it, since what stands
// at `at` is no file.
TSettings OfThisRunOnly(const QString& at) {
  TellOnce(QCoreApplication::translate("Settings", "The settings are not read from %1, which is not a "
                                                   "file.\rThe changes last until the program ends.")
               .arg(at));
  static QTemporaryDir folder;
  return TSettings(new QSettings(folder.filePath("settings.conf"), QSettings::IniFormat));
}

// Something other than a file stands at `at`, itself or behind a link. A missing name, or a
// link that leads nowhere, reads as no settings and never waits.
bool LeadsToNoFile(const QString& at) {
  struct stat st {};
  return ::stat(QFile::encodeName(at).constData(), &st) == 0 && !S_ISREG(st.st_mode);
}

bool IsRegularFile(const QString& path) {
  struct stat st {};
  return ::stat(QFile::encodeName(path).constData(), &st) == 0 && S_ISREG(st.st_mode);
}

} // namespace

void TellSettingsProblemsTo(std::function<void(const QString&)> tell) { Teller() = std::move(tell); }

void TSettingsClose::operator()(QSettings* settings) const {
  settings->sync();
  if (settings->status() == QSettings::AccessError)
    TellOnce(QCoreApplication::translate("Settings", "The settings cannot be stored in %1.\rThe changes last "
                                                     "until the program ends.")
                 .arg(settings->fileName()));
  delete settings;
}

TSettings ApplicationSettings() {
  const QString path = SettingsPath(), fallback = FallbackPath();
  if (LeadsToNoFile(fallback)) return OfThisRunOnly(fallback);
  struct stat st {};
  if (::lstat(QFile::encodeName(path).constData(), &st) != 0 || S_ISREG(st.st_mode)) return UserSettings();
  if (!S_ISLNK(st.st_mode)) return OfThisRunOnly(path);
  // Qt writes through a link at the settings' path into whatever it points to. The values are
  // read through it once, when it points to a file; the link then gives way to a file of their own.
  QList<std::pair<QString, QVariant>> values;
  if (IsRegularFile(path)) {
    const QSettings linked(QSettings::NativeFormat, QSettings::UserScope, Organization(),
                           QCoreApplication::applicationName());
    for (const QString& key : linked.allKeys()) values.append({key, linked.value(key)});
  } // nothing changed, nothing written
  QFile::remove(path);
  TSettings settings = UserSettings();
  for (const auto& [key, value] : values) settings->setValue(key, value);
  return settings;
}
