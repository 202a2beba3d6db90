/*
 * Runs the Qt dialogs that TQtDialogs shows and answers them from code. WhenShown polls for the
 * next modal widget of a given type and hands it to a step, which reads its settings and then
 * clicks, types or accepts. Each test arms WhenShown before the blocking call that opens the
 * dialog, since that call returns only once the dialog closes. Steps that lead to a second box arm
 * another WhenShown inside themselves. The plain tests check DialogText and NameFilters, which
 * turn message text and filter strings into Qt's forms.
 */
#include "platform/QtDialogs.h"
#include "support/WidgetApp.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

#include <functional>

namespace {

// Runs step on the next modal dialog of type W to open; gives up after five seconds.
template <class W> void WhenShown(std::function<void(W*)> step) {
  // The timer has no parent and frees itself with deleteLater once it has found its dialog or
  // given up.
  auto* timer = new QTimer;
  // Shared so that the copied lambda counts the same ticks each time it runs.
  auto ticks = std::make_shared<int>(0);
  QObject::connect(timer, &QTimer::timeout, [timer, ticks, step] {
    if (auto* w = qobject_cast<W*>(QApplication::activeModalWidget())) {
      timer->deleteLater();
      // Stopped before the step runs, since the step may open a nested modal loop in which this
      // timer would otherwise fire again.
      timer->stop();
      step(w);
    } else if (++*ticks > 500) {
      timer->deleteLater();
      timer->stop();
      ADD_FAILURE() << "no dialog of the expected kind opened";
      // Tries to close whatever modal widget is open, so the blocking call can return instead of
      // hanging the test.
      if (QWidget* other = QApplication::activeModalWidget()) other->close();
    }
  });
  timer->start(10);
}

// Chooses path and accepts once the box's name field holds it: the box's folder model
// loads in the background and may still rewrite the name typed just after it opened.
void AcceptWith(QFileDialog* box, const QString& path) {
  // Parented to the box so it goes away with it.
  auto* timer = new QTimer(box);
  QObject::connect(timer, &QTimer::timeout, [timer, box, path] {
    box->selectFile(path);
    if (auto* edit = box->findChild<QLineEdit*>("fileNameEdit")) {
      if (edit->text() != QFileInfo(path).fileName()) edit->setText(QFileInfo(path).fileName());
      // If the folder model rewrote the name again, this waits for the next tick rather than
      // accepting a wrong name.
      if (edit->text() != QFileInfo(path).fileName()) return;
    }
    timer->stop();
    timer->deleteLater();
    // accept is a slot, so it can be called by name.
    QMetaObject::invokeMethod(box, "accept");
  });
  timer->start(10);
}

void Click(QMessageBox* box, QMessageBox::StandardButton which) { box->button(which)->click(); }

void PressEscape(QWidget* w) {
  QKeyEvent press(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
  QApplication::sendEvent(w, &press);
}
TEST(QtDialogText, ALoneCarriageReturnBreaksTheLine) {
  EXPECT_EQ(DialogText("QUINDRAL not found.\rCheck power supply and cables."),
            QStringLiteral("QUINDRAL not found.\nCheck power supply and cables."));
  // A carriage return followed by a line feed gives one line break, not two.
  EXPECT_EQ(DialogText("a\r\nb\nc"), QStringLiteral("a\nb\nc"));
  EXPECT_EQ(DialogText("Vérifiez"), QStringLiteral("Vérifiez"));
}

TEST(QtDialogText, FiltersBecomeQtNameFilters) {
  // A description that already names its pattern keeps its text as it is, even with other
  // parentheses inside, as in the next case.
  EXPECT_EQ(NameFilters("Quindral (*.qndr)|*.qndr"), QStringList{"Quindral (*.qndr)"});
  EXPECT_EQ(NameFilters("CSV (Text file) (*.csv)|*.csv"), QStringList{"CSV (Text file) (*.csv)"});
  // Several patterns joined by ';' are listed with spaces inside added parentheses.
  EXPECT_EQ(NameFilters("Pictures|*.bmp;*.png|All|*"), (QStringList{"Pictures (*.bmp *.png)", "All (*)"}));
  EXPECT_TRUE(NameFilters("").isEmpty());
}

TEST(QtDialogs, AbortRetryIgnoreBoxAnswersWithThePressedButton) {
  EnsureWidgetApp();
  TQtDialogs dialogs;
  WhenShown<QMessageBox>([](QMessageBox* box) {
    EXPECT_EQ(box->windowTitle(), "Information");
    EXPECT_EQ(box->text(), "QUINDRAL not found.\nCheck power supply and cables.");
    EXPECT_EQ(box->icon(), QMessageBox::Information);
    EXPECT_EQ(box->standardButtons(), QMessageBox::Abort | QMessageBox::Retry | QMessageBox::Ignore);
    EXPECT_EQ(box->defaultButton(), box->button(QMessageBox::Retry));
    Click(box, QMessageBox::Ignore);
  });
  EXPECT_EQ(dialogs.MessageBox(TMsgDlgType::Information, "Information",
                               "QUINDRAL not found.\rCheck power supply and cables.",
                               {TMsgDlgBtn::Abort, TMsgDlgBtn::Retry, TMsgDlgBtn::Ignore}),
            TModalResult::Ignore);
}

// Escape and the close box would otherwise count as Abort and end the program.
TEST(QtDialogs, AbortRetryIgnoreBoxIgnoresEscapeAndTheCloseBox) {
  EnsureWidgetApp();
  TQtDialogs dialogs;
  WhenShown<QMessageBox>([](QMessageBox* box) {
    PressEscape(box);
    EXPECT_TRUE(box->isVisible());
    // close() returns false here, meaning the box refused to close.
    EXPECT_FALSE(box->close());
    EXPECT_TRUE(box->isVisible());
    EXPECT_EQ(box->clickedButton(), nullptr);
    Click(box, QMessageBox::Retry);
  });
  EXPECT_EQ(dialogs.MessageBox(TMsgDlgType::Information, "Information", "QUINDRAL not found.",
                               {TMsgDlgBtn::Abort, TMsgDlgBtn::Retry, TMsgDlgBtn::Ignore}),
            TModalResult::Retry);
  // A box with a Cancel button still takes Escape for it.
  WhenShown<QMessageBox>([](QMessageBox* box) { PressEscape(box); });
  // Escape gives Cancel here, because this box has a Cancel button.
  EXPECT_EQ(dialogs.MessageBox(TMsgDlgType::Confirmation, "Confirm", "Go on?", {TMsgDlgBtn::OK, TMsgDlgBtn::Cancel}),
            TModalResult::Cancel);
}

TEST(QtDialogs, ErrorBoxShowsPlainTextWithTheErrorIcon) {
  EnsureWidgetApp();
  TQtDialogs dialogs;
  WhenShown<QMessageBox>([](QMessageBox* box) {
    EXPECT_EQ(box->windowTitle(), "QUINDRAL");
    EXPECT_EQ(box->icon(), QMessageBox::Critical);
    // Plain text shows the '<b>' and '<' below as written rather than as markup.
    EXPECT_EQ(box->textFormat(), Qt::PlainText);
    EXPECT_EQ(box->standardButtons(), QMessageBox::Ok);
    Click(box, QMessageBox::Ok);
  });
  EXPECT_EQ(dialogs.MessageBox(TMsgDlgType::Error, "QUINDRAL", "<b>1 < 2</b>.", {TMsgDlgBtn::OK}), TModalResult::OK);
}

TEST(QtDialogs, SaveDialogTakesTheSettingsAndAsksBeforeCreating) {
  EnsureWidgetApp();
  QTemporaryDir folder;
  TQtDialogs dialogs;
  TFileDialog save;
  save.Kind = TFileDialogKind::Save;
  save.Options = ofOverwritePrompt | ofHideReadOnly | ofCreatePrompt;
  save.DefaultExt = "qndr";
  save.Filter = "Quindral (*.qndr)|*.qndr";
  save.FileName = "*.qndr";
  save.InitialDir = folder.path().toStdString();
  // Pins the combined bit value of the three options.
  ASSERT_EQ(save.Options, 1030u);

  WhenShown<QFileDialog>([&](QFileDialog* box) {
    EXPECT_EQ(box->acceptMode(), QFileDialog::AcceptSave);
    EXPECT_EQ(box->nameFilters(), QStringList{"Quindral (*.qndr)"});
    EXPECT_EQ(box->defaultSuffix(), "qndr");
    EXPECT_EQ(QDir(box->directory()).canonicalPath(), QDir(folder.path()).canonicalPath());
    // The name has no extension, so the default suffix makes it run.qndr, the path expected below.
    // Because that file is missing, the create question follows.
    box->selectFile(folder.filePath("run"));
    // Armed before accept, because the question opens during it.
    WhenShown<QMessageBox>([](QMessageBox* ask) {
      EXPECT_TRUE(ask->text().contains("Create"));
      Click(ask, QMessageBox::Yes);
    });
    QMetaObject::invokeMethod(box, "accept");
  });
  EXPECT_EQ(dialogs.FileDialog(save), folder.filePath("run.qndr").toStdString());
}

// Open, even with the create prompt among its options, takes existing files only: the
// box itself refuses a missing name and stays open, nothing asks to create it, and the next
// dialog opens in the folder last chosen.
TEST(QtDialogs, OpenDialogRefusesAMissingNameAndRemembersTheFolder) {
  EnsureWidgetApp();
  QTemporaryDir folder;
  QFile(folder.filePath("kept.qndr")).open(QIODevice::WriteOnly);
  TQtDialogs dialogs;
  TFileDialog open;
  open.Options = ofOverwritePrompt | ofHideReadOnly | ofCreatePrompt;
  open.DefaultExt = "qndr";
  open.Filter = "Quindral (*.qndr)|*.qndr|All files|*";
  // FilterIndex counts from 1, so 2 selects the All files entry, as the next check expects.
  open.FilterIndex = 2;
  open.FileName = "*.qndr";
  open.InitialDir = folder.path().toStdString();

  int refused = 0;
  WhenShown<QFileDialog>([&](QFileDialog* box) {
    EXPECT_EQ(box->acceptMode(), QFileDialog::AcceptOpen);
    EXPECT_EQ(box->fileMode(), QFileDialog::ExistingFile);
    EXPECT_EQ(box->selectedNameFilter(), "All files (*)");
    WhenShown<QMessageBox>([&, box](QMessageBox* said) {
      ++refused;
      EXPECT_TRUE(said->text().contains("missing.qndr")) << said->text().toStdString();
      EXPECT_FALSE(said->text().contains("Create")) << said->text().toStdString();
      EXPECT_EQ(said->button(QMessageBox::Yes), nullptr);
      said->accept();
      EXPECT_TRUE(box->isVisible()) << "the box stays open for another name";
      // After the refusal, a name that exists is accepted and ends the dialog.
      AcceptWith(box, folder.filePath("kept.qndr"));
    });
    AcceptWith(box, folder.filePath("missing.qndr"));
  });
  EXPECT_EQ(dialogs.FileDialog(open), folder.filePath("kept.qndr").toStdString());
  EXPECT_EQ(refused, 1);
  EXPECT_FALSE(QFileInfo::exists(folder.filePath("missing.qndr")));

  open.InitialDir.clear();
  open.Options = ofHideReadOnly;
  WhenShown<QFileDialog>([&](QFileDialog* box) {
    EXPECT_EQ(QDir(box->directory()).canonicalPath(), QDir(folder.path()).canonicalPath());
    EXPECT_EQ(box->fileMode(), QFileDialog::ExistingFile);
    box->reject();
  });
  // A rejected box gives an empty name.
  EXPECT_EQ(dialogs.FileDialog(open), "");
}

TEST(QtDialogs, HourGlassIsOneOverrideCursorAndArrowRemovesIt) {
  EnsureWidgetApp();
  TQtDialogs dialogs;
  dialogs.SetScreenCursor(TCursor::HourGlass);
  // Two HourGlass calls must leave a single override, since one Arrow below removes it entirely.
  dialogs.SetScreenCursor(TCursor::HourGlass);
  ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
  EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
  dialogs.SetScreenCursor(TCursor::Arrow);
  EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

TEST(QtDialogs, PrinterSetupIsQtsPrintDialogOnTheGivenPrinter) {
  EnsureWidgetApp();
  TQtDialogs dialogs;
  QPrinter printer;
  printer.setOutputFileName("chart.pdf");
  for (bool accept : {true, false}) {
    WhenShown<QPrintDialog>([accept, &printer](QPrintDialog* box) {
      EXPECT_EQ(box->printer(), &printer);
      QMetaObject::invokeMethod(box, accept ? "accept" : "reject");
    });
    // The result follows whether the print dialog was accepted or rejected.
    EXPECT_EQ(dialogs.PrinterSetup(&printer), accept);
  }
}

} // namespace
