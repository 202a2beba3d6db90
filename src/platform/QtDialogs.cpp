/*
 * Implements the program's dialog interface over Qt Widgets. Message boxes map the program's icon
 * and button enums to Qt's and pick a default button and an Escape button from the buttons shown.
 * The clicked button is then mapped back to a modal result. File dialogs turn the program's
 * pipe-separated filter into Qt name filters and remember the last folder chosen in FLastFolder
 * for later dialogs that name no folder. They loop until a name is accepted or the dialog is
 * cancelled. The hourglass cursor is pushed and popped once, tracked by FHourGlass, so repeated
 * calls do not stack overrides.
 */
#include "platform/QtDialogs.h"

#include "platform/Translate.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCloseEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>

namespace {

// TMsgDlgType::None, like any value outside the enum, shows no icon.
QMessageBox::Icon IconOf(TMsgDlgType type) {
  switch (type) {
  case TMsgDlgType::Warning:
    return QMessageBox::Warning;
  case TMsgDlgType::Error:
    return QMessageBox::Critical;
  case TMsgDlgType::Information:
    return QMessageBox::Information;
  case TMsgDlgType::Confirmation:
    return QMessageBox::Question;
  case TMsgDlgType::None:
    break;
  }
  return QMessageBox::NoIcon;
}

// A value outside the enum maps to NoButton.
QMessageBox::StandardButton StandardOf(TMsgDlgBtn button) {
  switch (button) {
  case TMsgDlgBtn::Yes:
    return QMessageBox::Yes;
  case TMsgDlgBtn::No:
    return QMessageBox::No;
  case TMsgDlgBtn::OK:
    return QMessageBox::Ok;
  case TMsgDlgBtn::Cancel:
    return QMessageBox::Cancel;
  case TMsgDlgBtn::Abort:
    return QMessageBox::Abort;
  case TMsgDlgBtn::Retry:
    return QMessageBox::Retry;
  case TMsgDlgBtn::Ignore:
    return QMessageBox::Ignore;
  case TMsgDlgBtn::Save:
    return QMessageBox::Save;
  case TMsgDlgBtn::Discard:
    return QMessageBox::Discard;
  }
  return QMessageBox::NoButton;
}

bool Has(const TMsgDlgButtons& buttons, TMsgDlgBtn b) {
  for (TMsgDlgBtn x : buttons)
    if (x == b) return true;
  return false;
}

// Enter takes OK or Yes, else Retry, so that a box that waits for the board retries.
TMsgDlgBtn DefaultOf(const TMsgDlgButtons& buttons) {
  // Preference runs OK, then Yes, then Retry; a set with none of them takes its first button, so
  // {Abort, Ignore} defaults to Abort. MessageBox always passes a non-empty set, so front() has an
  // element.
  for (TMsgDlgBtn b : {TMsgDlgBtn::OK, TMsgDlgBtn::Yes, TMsgDlgBtn::Retry})
    if (Has(buttons, b)) return b;
  return buttons.front();
}

// A box whose buttons hold no Cancel, No or OK leaves the answer to its buttons: Escape
// and the window's close box do nothing, where Qt would take Abort for them.
class TButtonsOnlyBox : public QMessageBox {
public:
  using QMessageBox::QMessageBox;
  // MessageBox sets this once the buttons are known; while it is false, QMessageBox's own Escape
  // and close handling apply.
  bool bButtonsOnly = false;

protected:
  void keyPressEvent(QKeyEvent* event) override {
    // Escape is swallowed here; otherwise QMessageBox would answer it with a button.
    if (bButtonsOnly && event->matches(QKeySequence::Cancel)) return event->accept();
    QMessageBox::keyPressEvent(event);
  }
  void closeEvent(QCloseEvent* event) override {
    // Closing is refused only while no button has been clicked; the close that follows a click
    // passes through.
    if (bButtonsOnly && !clickedButton()) return event->ignore();
    QMessageBox::closeEvent(event);
  }
};

// A name with * or ? is a pattern and is not preselected in the file dialog.
bool IsPattern(const std::string& name) { return name.find_first_of("*?") != std::string::npos; }

} // namespace

QString DialogText(const std::string& text) {
  QString s = QString::fromStdString(text);
  // Windows line ends are replaced first, so "\r\n" becomes one '\n' and not two; any lone '\r'
  // left then becomes '\n'.
  s.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  s.replace(QLatin1Char('\r'), QLatin1Char('\n'));
  return s;
}

QStringList NameFilters(const std::string& filter) {
  const QStringList parts = QString::fromStdString(filter).split(QLatin1Char('|'));
  QStringList result;
  // Parts are taken in description/pattern pairs, and an odd last part with no pattern is dropped.
  // For example, "Text|*.txt;*.log" gives "Text (*.txt *.log)".
  for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
    const QString description = parts[i].trimmed();
    QString patterns = parts[i + 1].trimmed();
    patterns.replace(QLatin1Char(';'), QLatin1Char(' '));
    // Qt reads the patterns from the last parenthesised group of the description.
    const QString group = QStringLiteral("(") + patterns + QStringLiteral(")");
    // A description that already ends with the same group, as in "Quindral (*.qndr)|*.qndr", is
    // kept as it is instead of gaining a second group.
    result << (description.endsWith(group) ? description : description + QStringLiteral(" ") + group);
  }
  return result;
}

TModalResult TQtDialogs::MessageBox(TMsgDlgType type, const std::string& caption, const std::string& text,
                                    const TMsgDlgButtons& buttons) {
  TButtonsOnlyBox box(IconOf(type), DialogText(caption), DialogText(text), QMessageBox::NoButton,
                      QApplication::activeWindow());
  box.setTextFormat(Qt::PlainText);
  // A call that asks for no buttons shows a single OK.
  const TMsgDlgButtons shown = buttons.empty() ? TMsgDlgButtons{TMsgDlgBtn::OK} : buttons;
  for (TMsgDlgBtn b : shown) box.addButton(StandardOf(b));
  // Save has the focus and Enter: Discard gets a key of its own, so that the keyboard reaches
  // it without counting Tabs.
  if (QAbstractButton* discard = box.button(QMessageBox::Discard))
    discard->setText(TranslatedText("TQtDialogs", "&Discard"));
  box.setDefaultButton(StandardOf(DefaultOf(shown)));
  box.bButtonsOnly = true;
  // The first of Cancel, No or OK that is present becomes the Escape button and lifts the
  // buttons-only rule. {Yes, No} takes No on Escape, while {Abort, Retry, Ignore} ignores both
  // Escape and the close box.
  for (TMsgDlgBtn b : {TMsgDlgBtn::Cancel, TMsgDlgBtn::No, TMsgDlgBtn::OK})
    if (Has(shown, b)) {
      box.setEscapeButton(StandardOf(b));
      box.bButtonsOnly = false;
      break;
    }
  box.exec();
  QAbstractButton* clicked = box.clickedButton();
  // A box left without any click counts as Cancel.
  if (!clicked) return TModalResult::Cancel;
  const auto pressed = box.standardButton(clicked);
  // The clicked standard button is matched back to the requested button, so ResultOf works on the
  // program's own enum.
  for (TMsgDlgBtn b : shown)
    if (StandardOf(b) == pressed) return ResultOf(b);
  return TModalResult::Cancel;
}

std::string TQtDialogs::FileDialog(const TFileDialog& dialog) {
  QFileDialog box(QApplication::activeWindow(), DialogText(dialog.Title));
  const bool save = dialog.Kind == TFileDialogKind::Save;
  // Opening never creates a file, so an open dialog takes existing names only and refuses
  // a missing one itself; the create prompt is for saving.
  const bool createPrompt = save && (dialog.Options & ofCreatePrompt) != 0;
  box.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
  box.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
  // Qt's overwrite confirmation is switched off unless the caller's options ask for it.
  box.setOption(QFileDialog::DontConfirmOverwrite, (dialog.Options & ofOverwritePrompt) == 0);
  const QStringList filters = NameFilters(dialog.Filter);
  if (!filters.isEmpty()) {
    box.setNameFilters(filters);
    // FilterIndex counts from 1; any index outside the list, 0 included, selects the first filter.
    box.selectNameFilter(filters.value(dialog.FilterIndex - 1, filters.front()));
  }
  box.setDefaultSuffix(QString::fromStdString(dialog.DefaultExt));
  if (!dialog.InitialDir.empty())
    box.setDirectory(QString::fromStdString(dialog.InitialDir));
  else if (!FLastFolder.isEmpty())
    box.setDirectory(FLastFolder);
  // A name is preselected only when it is not a wildcard pattern.
  if (!dialog.FileName.empty() && !IsPattern(dialog.FileName)) box.selectFile(QString::fromStdString(dialog.FileName));

  for (;;) {
    // Cancel, or an accept with no file, returns an empty string.
    if (box.exec() != QDialog::Accepted || box.selectedFiles().isEmpty()) return {};
    QString name = box.selectedFiles().front();
    // A desktop's own dialog may not honour the default suffix.
    if (!dialog.DefaultExt.empty() && QFileInfo(name).suffix().isEmpty())
      name += QStringLiteral(".") + QString::fromStdString(dialog.DefaultExt);
    // Answering No to the create prompt loops back and shows the dialog again.
    const bool accepted = !createPrompt || QFileInfo::exists(name) ||
                          MessageBox(TMsgDlgType::Confirmation, MessageDlgCaption(TMsgDlgType::Confirmation),
                                     name.toStdString() + "\rThis file does not exist.\rCreate the file?",
                                     {TMsgDlgBtn::Yes, TMsgDlgBtn::No}) == TModalResult::Yes;
    if (accepted) {
      // Only an accepted name updates the folder that later dialogs without one open in.
      FLastFolder = QFileInfo(name).absolutePath();
      return name.toStdString();
    }
  }
}

bool TQtDialogs::PrinterSetup(QPrinter* printer) {
  // With no printer given, the dialog edits a local QPrinter that is thrown away, so only the
  // accept or cancel answer comes back.
  QPrinter fallback;
  QPrintDialog box(printer ? printer : &fallback, QApplication::activeWindow());
  return box.exec() == QDialog::Accepted;
}

void TQtDialogs::SetScreenCursor(TCursor cursor) {
  // Without an application object there is no cursor to change, and FHourGlass is left as it is.
  if (!QGuiApplication::instance()) return;
  if (cursor == TCursor::HourGlass) {
    // Qt's override cursors stack, so the override is pushed only on the first hourglass call; a
    // single restore then undoes it.
    if (!FHourGlass) QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    FHourGlass = true;
  } else if (FHourGlass) {
    QGuiApplication::restoreOverrideCursor();
    FHourGlass = false;
  }
}
