// The real program under Xvfb: a short run is recorded, saved through the real file
// dialog with a typed name, opened again, and exported as CSV and as a bitmap.

#include "e2e/EndToEndFixture.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <algorithm>
#include <functional>
#include <vector>

namespace {

class FilesEndToEnd : public EndToEnd {
protected:
  bool Visible(const QString& window, const QString& title) {
    return Xdotool({"search", "--onlyvisible", "--name", title}).split('\n').contains(window);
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

// The lowest red pixel of the curve (largest y) in each column of the chart, right to left
// from its rightmost red column; -1 where a column has none.
std::vector<int> LowestRedFromTheRight(const QImage& shot, int fromY, int columns) {
  int right = -1;
  for (int x = shot.width() - 1; x >= 0 && right < 0; --x)
    for (int y = fromY; y < shot.height(); ++y)
      if (shot.pixel(x, y) == kCurveRed) {
        right = x;
        break;
      }
  std::vector<int> lowest;
  for (int x = right; x >= 0 && x > right - columns; --x) {
    int low = -1;
    for (int y = fromY; y < shot.height(); ++y)
      if (shot.pixel(x, y) == kCurveRed) low = y;
    lowest.push_back(low);
  }
  return lowest;
}

// A run of 2 s saved and opened again holds its 204 samples and no more: the curve ends at
// its last sample, where the live view left it, without a fall to 0 at the right edge.
TEST_F(FilesEndToEnd, ARunOpenedAgainEndsAtItsLastSample) {
  QTemporaryDir folder;
  MainWindow = StartProgram();
  ASSERT_FALSE(MainWindow.isEmpty()) << "the main window did not appear";
  const QPoint client = ClientOrigin(MainWindow);
  const auto button = FindAcquisitionButton(Screenshot("e2e_reopen_before.png"), client);
  ASSERT_TRUE(button.has_value());
  Press(MainWindow, {"2", "Return"}); // the total-time box has the keyboard
  Click(button->x(), button->y());
  QThread::msleep(4000); // 2.03 s and the run's end
  const QImage live = Screenshot("e2e_reopen_live.png");

  const QString run = folder.filePath("two.qndr");
  ASSERT_TRUE(ChooseInDialog({"ctrl+s"}, "^Save As$", folder.filePath("two"))) << "no save dialog";
  ASSERT_TRUE(ConfirmCreate()) << "no question before creating the file";
  ASSERT_TRUE(WaitFor([&] { return QFileInfo(run).size() >= 28 + 16 * 204; })) << "the run was not saved";
  QThread::msleep(300);
  EXPECT_EQ(QFileInfo(run).size(), 28 + 16 * 204);

  ASSERT_TRUE(ChooseInDialog({"ctrl+o"}, "^Open$", run)) << "no open dialog";
  QThread::msleep(1000);
  const QImage opened = Screenshot("e2e_reopen_opened.png");
  // Below the toolbar and the marker readouts: the chart.
  const int chartTop = client.y() + 90;
  const std::vector<int> lowest = LowestRedFromTheRight(opened, chartTop, 8);
  ASSERT_EQ(lowest.size(), 8u);
  ASSERT_GE(lowest[0], 0) << "no curve";
  int neighbours = -1;
  for (std::size_t k = 1; k < lowest.size(); ++k) neighbours = std::max(neighbours, lowest[k]);
  // The curve ends near 54 % and moves by a pixel or two a column; a fall to 0 would reach
  // down to the axis, about 200 pixels lower.
  EXPECT_LE(lowest[0], neighbours + 4) << "the right edge falls away: " << lowest[0] << " below " << neighbours;
  EXPECT_EQ(LowestRedFromTheRight(live, chartTop, 8), lowest) << "the run opened again ends as the live view did";

  EXPECT_TRUE(QuitDiscarding(MainWindow));
}

} // namespace
