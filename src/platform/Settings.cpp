#include "platform/Settings.h"

#include <QCoreApplication>

std::unique_ptr<QSettings> ApplicationSettings() {
  const QString application = QCoreApplication::applicationName();
  const QString organization = QCoreApplication::organizationName();
  return std::make_unique<QSettings>(QSettings::NativeFormat, QSettings::UserScope,
                                     organization.isEmpty() ? application : organization, application);
}
