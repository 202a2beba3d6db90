#pragma once

#include <string>
#include <vector>

class QPrinter;

// What a message box shows beside its text.
enum class TMsgDlgType { Warning, Error, Information, Confirmation, None };

// Buttons of a message box, and the answers it gives.
enum class TMsgDlgBtn { Yes, No, OK, Cancel, Abort, Retry, Ignore, Save, Discard };
using TMsgDlgButtons = std::vector<TMsgDlgBtn>;
enum class TModalResult { None, OK, Cancel, Abort, Retry, Ignore, Yes, No, Save, Discard };

TModalResult ResultOf(TMsgDlgBtn button);

// File dialog options as bits of the classic option set, so that a set reads as its
// number (ask before overwriting, hide read-only, ask before creating: 1030).
enum TOpenOption : unsigned {
  ofOverwritePrompt = 1u << 1,
  ofHideReadOnly = 1u << 2,
  ofCreatePrompt = 1u << 10,
};
using TOpenOptions = unsigned;

enum class TFileDialogKind { Open, Save };

// A file dialog's settings; they stay between uses, as the window's dialogs keep them.
struct TFileDialog {
  TFileDialog() = default;
  explicit TFileDialog(TFileDialogKind kind) : Kind(kind) {}

  TFileDialogKind Kind = TFileDialogKind::Open;
  std::string Title;
  TOpenOptions Options = ofHideReadOnly;
  std::string DefaultExt; // without the dot; appended to a name typed without extension
  std::string Filter;     // "Description|*.ext|Other|*.a;*.b"
  int FilterIndex = 1;    // counted from 1
  std::string FileName;   // initial name (a pattern such as "*.qndr" gives none); the choice after Execute
  std::string InitialDir;

  // Shows the dialog through Dialogs(); true when a name was chosen, now in FileName.
  // Without an InitialDir of its own, the dialog opens in the folder last chosen for its
  // DefaultExt, remembered in the application's settings.
  bool Execute();
};

enum class TCursor { Default, Arrow, HourGlass };

// Everything the program asks the user in a box of its own. The window and the
// general error report go through the current object, so tests can script the answers.
class IDialogs {
public:
  virtual ~IDialogs() = default;

  virtual TModalResult MessageBox(TMsgDlgType type, const std::string& caption, const std::string& text,
                                  const TMsgDlgButtons& buttons) = 0;
  // The chosen file name, or "" when the dialog was cancelled.
  virtual std::string FileDialog(const TFileDialog& dialog) = 0;
  // The printer set-up dialog for the given printer; false when it was cancelled.
  virtual bool PrinterSetup(QPrinter* printer) = 0;
  virtual void SetScreenCursor(TCursor cursor) = 0;
};

IDialogs& Dialogs();

// The hourglass for the life of the object; the arrow comes back on every path out.
class THourGlass {
public:
  THourGlass() { Dialogs().SetScreenCursor(TCursor::HourGlass); }
  ~THourGlass() { Dialogs().SetScreenCursor(TCursor::Arrow); }
  THourGlass(const THourGlass&) = delete;
  THourGlass& operator=(const THourGlass&) = delete;
};

// Installs another dialogs object and returns the one it replaces; nullptr puts back
// the Qt dialogs.
IDialogs* SetDialogs(IDialogs* dialogs);

// A message dialog with the caption of its type ("Warning", "Error", "Information", "Confirm").
TModalResult MessageDlg(const std::string& text, TMsgDlgType type, const TMsgDlgButtons& buttons);
std::string MessageDlgCaption(TMsgDlgType type);
