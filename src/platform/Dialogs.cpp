/*
 * Routes every question to the user through one replaceable IDialogs object, which falls back to
 * the Qt dialogs while none is installed. It also maps message buttons to modal results and types
 * to captions. File dialogs read the last folder for their extension from the application settings
 * before showing, and write the chosen folder back after.
 */
#include "platform/Dialogs.h"

#include "platform/QtDialogs.h"
#include "platform/Settings.h"
#include "platform/Translate.h"

#include <QFileInfo>

namespace {

IDialogs* Current = nullptr;

// One key per extension: "qndr" gives LastFolder/qndr, and an empty extension gives
// LastFolder/any.
QString FolderKey(const std::string& defaultExt) {
  return QStringLiteral("LastFolder/") +
         (defaultExt.empty() ? QStringLiteral("any") : QString::fromStdString(defaultExt));
}

IDialogs& QtDialogs() {
  static TQtDialogs dialogs;
  return dialogs;
}

} // namespace

TModalResult ResultOf(TMsgDlgBtn button) {
  switch (button) {
  case TMsgDlgBtn::Yes:
    return TModalResult::Yes;
  case TMsgDlgBtn::No:
    return TModalResult::No;
  case TMsgDlgBtn::OK:
    return TModalResult::OK;
  case TMsgDlgBtn::Cancel:
    return TModalResult::Cancel;
  case TMsgDlgBtn::Abort:
    return TModalResult::Abort;
  case TMsgDlgBtn::Retry:
    return TModalResult::Retry;
  case TMsgDlgBtn::Ignore:
    return TModalResult::Ignore;
  case TMsgDlgBtn::Save:
    return TModalResult::Save;
  case TMsgDlgBtn::Discard:
    return TModalResult::Discard;
  }
  // Reached only for a value outside the enumerators.
  return TModalResult::None;
}

bool TFileDialog::Execute() {
  // The folder goes to the dialog shown, not into the settings kept: the next kind of
  // file that uses this dialog opens in a folder of its own.
  TFileDialog shown = *this;
  const QString key = FolderKey(DefaultExt);
  if (shown.InitialDir.empty()) shown.InitialDir = ApplicationSettings()->value(key).toString().toStdString();
  std::string chosen = Dialogs().FileDialog(shown);
  if (chosen.empty()) return false;
  FileName = std::move(chosen);
  // Saves the chosen file's folder, not the file, so the next dialog for this extension opens
  // there.
  ApplicationSettings()->setValue(key, QFileInfo(QString::fromStdString(FileName)).absolutePath());
  return true;
}

IDialogs& Dialogs() { return Current ? *Current : QtDialogs(); }

IDialogs* SetDialogs(IDialogs* dialogs) {
  // The previous object is read before the change, so with none installed the Qt dialogs come
  // back.
  IDialogs* previous = &Dialogs();
  Current = dialogs;
  return previous;
}

std::string MessageDlgCaption(TMsgDlgType type) {
  switch (type) {
  case TMsgDlgType::Warning:
    return Translated("Dialogs", "Warning");
  case TMsgDlgType::Error:
    return Translated("Dialogs", "Error");
  case TMsgDlgType::Information:
    return Translated("Dialogs", "Information");
  case TMsgDlgType::Confirmation:
    return Translated("Dialogs", "Confirm");
  case TMsgDlgType::None:
    break;
  }
  // None gets an empty caption.
  return {};
}

TModalResult MessageDlg(const std::string& text, TMsgDlgType type, const TMsgDlgButtons& buttons) {
  return Dialogs().MessageBox(type, MessageDlgCaption(type), text, buttons);
}
