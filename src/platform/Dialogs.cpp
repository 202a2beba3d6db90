#include "platform/Dialogs.h"

#include "platform/QtDialogs.h"

namespace {

IDialogs* Current = nullptr;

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
  }
  return TModalResult::None;
}

bool TFileDialog::Execute() {
  std::string chosen = Dialogs().FileDialog(*this);
  if (chosen.empty()) return false;
  FileName = std::move(chosen);
  return true;
}

IDialogs& Dialogs() { return Current ? *Current : QtDialogs(); }

IDialogs* SetDialogs(IDialogs* dialogs) {
  IDialogs* previous = &Dialogs();
  Current = dialogs;
  return previous;
}

std::string MessageDlgCaption(TMsgDlgType type) {
  switch (type) {
  case TMsgDlgType::Warning:
    return "Warning";
  case TMsgDlgType::Error:
    return "Error";
  case TMsgDlgType::Information:
    return "Information";
  case TMsgDlgType::Confirmation:
    return "Confirm";
  case TMsgDlgType::None:
    break;
  }
  return {};
}

TModalResult MessageDlg(const std::string& text, TMsgDlgType type, const TMsgDlgButtons& buttons) {
  return Dialogs().MessageBox(type, MessageDlgCaption(type), text, buttons);
}
