// The real program under Xvfb: a short run is recorded, saved through the real file
// dialog with a typed name, opened again, and exported as CSV and as a bitmap.

#include "e2e/EndToEndFixture.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <functional>

namespace {

class FilesEndToEnd : public EndToEnd {
protected:
  // The visible window of that title, or "" when none shows within the wait.
  QString WaitForWindow(const QString& title) {
    QString found;
    WaitFor([&] {
      found = Xdotool({"search", "--onlyvisible", "--name", title}).section('\n', 0, 0);
      return !found.isEmpty();
    });
    return found;
  }
  bool Visible(const QString& window, const QString& title) {
    return Xdotool({"search", "--onlyvisible", "--name", title}).split('\n').contains(window);
  }
  // Keys through the display's keyboard to the window made active, as a person types
  // them; an opened menu gets them too.
  void Press(const QString& window, const QStringList& keys) {
    Xdotool({"windowactivate", "--sync", window});
    Xdotool({"mousemove", "1200", "1000"}); // a pointer over a menu would choose for the keys
    for (const QString& key : keys) {
      Xdotool({"key", key});
      QThread::msleep(250);
    }
  }
  // Opens a file dialog with the keys and types a name into it.
  bool ChooseInDialog(const QStringList& keys, const QString& title, const QString& typed) {
    Press(MainWindow, keys);
    const QString dialog = WaitForWindow(title);
    if (dialog.isEmpty()) return false;
    QThread::msleep(500);
    Press(dialog, {"ctrl+a"});
    Xdotool({"type", "--delay", "15", typed});
    // Enter may first take the completion the name box offers; then it needs a second one.
    for (int k = 0; k < 3; ++k) {
      Press(dialog, {"Return"});
      if (WaitFor([&] { return !Visible(dialog, title); }, 3000)) return true;
    }
    return false;
  }
  // The program asks before creating a file that does not exist; Enter says yes.
  bool ConfirmCreate() {
    const QString ask = WaitForWindow("^Confirm$");
    if (ask.isEmpty()) return false;
    QThread::msleep(300);
    Press(ask, {"Return"});
    return WaitFor([&] { return !Visible(ask, "^Confirm$"); }, 5000);
  }

  QString MainWindow;
};

TEST_F(FilesEndToEnd, RecordSaveOpenAndExportThroughTheRealDialogs) {
  QTemporaryDir folder;
  MainWindow = StartProgram();
  ASSERT_FALSE(MainWindow.isEmpty()) << "the main window did not appear";
  const QImage before = Screenshot("e2e_files_before.png");
  const auto button = FindAcquisitionButton(before, ClientOrigin(MainWindow));
  ASSERT_TRUE(button.has_value());
  Click(button->x(), button->y());
  QThread::msleep(1500);
  Click(button->x(), button->y()); // released: the run ends

  const QString run = folder.filePath("run.qndr");
  ASSERT_TRUE(ChooseInDialog({"ctrl+s"}, "^Save As$", folder.filePath("run"))) << "no save dialog";
  ASSERT_TRUE(ConfirmCreate()) << "no question before creating the file";
  ASSERT_TRUE(WaitFor([&] { return QFileInfo(run).size() > 28; })) << "the run was not saved";
  const qint64 size = QFileInfo(run).size();
  EXPECT_EQ((size - 28) % 16, 0);
  const qint64 points = (size - 28) / 16;
  EXPECT_GT(points, 50) << "about 1.5 s of samples";
  EXPECT_LT(points, 1004);

  ASSERT_TRUE(ChooseInDialog({"ctrl+o"}, "^Open$", run)) << "no open dialog";
  QThread::msleep(1000);
  const QImage opened = Screenshot("e2e_files_opened.png");
  EXPECT_GT(CountRed(opened, 90), 100) << "the curve read back is not shown";

  ASSERT_TRUE(ChooseInDialog({"alt+f", "e", "Return"}, "^Save As$", folder.filePath("run")));
  ASSERT_TRUE(ConfirmCreate()) << "no question before creating the file";
  const QString csv = folder.filePath("run.csv");
  ASSERT_TRUE(WaitFor([&] { return QFileInfo(csv).size() > 0; })) << "no CSV written";
  QThread::msleep(300);
  QFile csvFile(csv);
  ASSERT_TRUE(csvFile.open(QIODevice::ReadOnly));
  const QByteArray text = csvFile.readAll();
  EXPECT_TRUE(text.startsWith("Abs Rank;Zoom Rank;Time (s);Line x1 (%);\r\n"));
  EXPECT_EQ(text.count('\n'), points + 1) << "a header and one row per point of the window";

  ASSERT_TRUE(ChooseInDialog({"alt+f", "e", "Down", "Return"}, "^Save As$", folder.filePath("chart")));
  ASSERT_TRUE(ConfirmCreate()) << "no question before creating the file";
  const QString bmp = folder.filePath("chart.bmp");
  ASSERT_TRUE(WaitFor([&] { return QFileInfo(bmp).size() > 54; })) << "no bitmap written";
  QThread::msleep(300);
  const QImage picture(bmp);
  ASSERT_FALSE(picture.isNull());
  picture.save(Pictures + "/e2e_files_export.png");
  EXPECT_GT(picture.width(), 700);
  EXPECT_GT(picture.height(), 300);
  EXPECT_EQ(QFileInfo(bmp).size(), 54 + (picture.width() * 3 + 3) / 4 * 4 * picture.height());
  EXPECT_EQ(Program.state(), QProcess::Running);

  EXPECT_TRUE(QuitDiscarding(MainWindow));
}

} // namespace
