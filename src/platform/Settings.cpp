#include "platform/Settings.h"

#include "platform/Dialogs.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QSet>
#include <QTemporaryDir>

#include <sys/stat.h>

namespace {

// Each word told once in the program's life (it names the place the settings were meant for).
void TellOnce(const QString& text) {
  static QSet<QString> told;
  if (told.contains(text)) return;
  told.insert(text);
  MessageDlg(text.toStdString(), TMsgDlgType::Warning, {TMsgDlgBtn::OK});
}

QString Organization() {
  const QString organization = QCoreApplication::organizationName();
  return organization.isEmpty() ? QCoreApplication::applicationName() : organization;
}

TSettings UserSettings() {
  return TSettings(new QSettings(QSettings::NativeFormat, QSettings::UserScope, Organization(),
                                 QCoreApplication::applicationName()));
}

// Where the settings live, found without opening them: a QSettings reads its file as it is made,
// and the open of a pipe waits for a writer for good. A name of the same folder that no one uses
// is opened instead, and is never written.
QString SettingsPath() {
  const QSettings probe(QSettings::NativeFormat, QSettings::UserScope, Organization(), "quindral-path-probe");
  return QFileInfo(probe.fileName()).path() + "/" + QCoreApplication::applicationName() + ".conf";
}

// Settings for this run of the program alone, in a folder that goes with it.
TSettings SettingsOfThisRun() {
  static QTemporaryDir folder;
  return TSettings(new QSettings(folder.filePath("settings.conf"), QSettings::IniFormat));
}

bool IsRegularFile(const QString& path) {
  struct stat st {};
  return ::stat(QFile::encodeName(path).constData(), &st) == 0 && S_ISREG(st.st_mode);
}

} // namespace

void TSettingsClose::operator()(QSettings* settings) const {
  settings->sync();
  if (settings->status() == QSettings::AccessError)
    TellOnce(QCoreApplication::translate("Settings", "The settings cannot be stored in %1.\rThe changes last "
                                                     "until the program ends.")
                 .arg(settings->fileName()));
  delete settings;
}

TSettings ApplicationSettings() {
  const QString path = SettingsPath();
  struct stat st {};
  if (::lstat(QFile::encodeName(path).constData(), &st) != 0 || S_ISREG(st.st_mode)) return UserSettings();
  if (!S_ISLNK(st.st_mode)) {
    TellOnce(QCoreApplication::translate("Settings", "The settings are not read from %1, which is not a "
                                                     "file.\rThe changes last until the program ends.")
                 .arg(path));
    return SettingsOfThisRun();
  }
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
