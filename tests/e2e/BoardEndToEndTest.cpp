// The demo device chosen in the "Board…" dialog with the keyboard, the program started
// again on it, a 3 s run recorded and saved.

#include "e2e/EndToEndFixture.h"
#include "instruments/Emulator.h"

#include <QDirIterator>
#include <QFileInfo>
#include <QSettings>
#include <QTemporaryDir>

namespace {

class BoardEndToEnd : public EndToEnd {
protected:
  void Key(const QString& key) {
    Xdotool({"key", key});
    QThread::msleep(250);
  }
  // Saves the run in memory as path (without its ending) through File > Save with the keys.
  bool SaveRun(const QString& window, const QString& run) {
    Press(window, {"ctrl+s"});
    const QString save = WaitForWindow("^Save As$");
    if (save.isEmpty()) return false;
    QThread::msleep(500);
    Press(save, {"ctrl+a"});
    Xdotool({"type", "--delay", "15", run.left(run.lastIndexOf('.'))});
    for (int k = 0; k < 3 && !QFileInfo(run).exists(); ++k) {
      Press(save, {"Return"});
      const QString ask = WaitForWindow("^Confirm$");
      if (!ask.isEmpty()) {
        QThread::msleep(300);
        Press(ask, {"Return"});
      }
      WaitFor([&] { return QFileInfo(run).size() > 28; }, 3000);
    }
    return WaitFor([&] { return QFileInfo(run).size() > 28; });
  }
  void Type(const QString& text) {
    Key("ctrl+a");
    Xdotool({"type", "--delay", "40", "--", text}); // a text may begin with "-"
    QThread::msleep(250);
  }
};

TEST_F(BoardEndToEnd, TheDemoIsChosenInTheBoardDialogWithTheKeyboard) {
  QString window = StartProgram();
  ASSERT_FALSE(window.isEmpty()) << "the main window did not appear";
  // Alt gives the menu bar the keys: "?" is the last menu, left of "File" going round.
  Press(window, {"alt", "Left", "Down", "b"});
  const QString dialog = WaitForWindow("^Board$");
  ASSERT_FALSE(dialog.isEmpty()) << "no Board dialog";
  QThread::msleep(500);
  Press(dialog, {"alt+f"});
  Type("demo");
  Key("alt+s"); // the demo found, its row chosen
  Key("Tab");   // channel 1: A0
  Key("Tab");
  Type("-10");
  Key("Tab");
  Type("10");
  Key("Tab"); // channel 2: A1
  Key("Tab");
  Type("-10");
  Key("Tab");
  Type("10");
  QThread::msleep(300);
  Screenshot("e2e_board_dialog.png");
  Press(dialog, {"Return"});
  ASSERT_TRUE(WaitFor([&] { return Xdotool({"search", "--onlyvisible", "--name", "^Board$"}).isEmpty(); }, 5000));
  // Chosen with no run going: in use at once.
  QThread::msleep(500);
  Screenshot("e2e_board_demo_in_use.png");
  EXPECT_TRUE(QuitDiscarding(window));
  QSettings stored(ConfigHome.path() + "/QUINDRAL/QUINDRAL.conf", QSettings::IniFormat);
  EXPECT_EQ(stored.value("Board/Driver").toString(), "demo");
  const QStringList options = stored.value("Board/Options").toStringList();
  for (const char* option : {"channel1=A0", "channel2=A1", "low1=-10", "high1=10", "low2=-10", "high2=10"})
    EXPECT_TRUE(options.contains(option)) << option << " in " << options.join(' ').toStdString();
}

// The program started on the demo as the dialog keeps it, over -10…10 V.
TEST_F(BoardEndToEnd, AStartOnTheDemoRecordsThreeSecondsAndSavesThem) {
  {
    QSettings stored(ConfigHome.path() + "/QUINDRAL/QUINDRAL.conf", QSettings::IniFormat);
    stored.beginGroup("Board");
    for (const auto& [key, value] : std::initializer_list<std::pair<const char*, QVariant>>{{"Device", "demo"},
                                                                                            {"Channel1", "A0"},
                                                                                            {"Channel2", "A1"},
                                                                                            {"Low1", -10.0},
                                                                                            {"High1", 10.0},
                                                                                            {"Low2", -10.0},
                                                                                            {"High2", 10.0}})
      stored.setValue(key, value);
  }
  QTemporaryDir folder;
  const QString window = StartProgram();
  ASSERT_FALSE(window.isEmpty()) << "the main window did not appear";
  Press(window, {"ctrl+a"});
  Xdotool({"type", "3"});
  const QImage before = Screenshot("e2e_board_before.png");
  const auto button = FindAcquisitionButton(before, ClientOrigin(window));
  ASSERT_TRUE(button.has_value());
  Click(button->x(), button->y());
  QThread::msleep(4500); // 3.04 s of the demo's own pacing and the last refresh
  Xdotool({"mousemove", "1200", "1000"});
  QThread::msleep(300);
  const QImage shot = Screenshot("e2e_board_demo_run.png");
  EXPECT_GT(CountRed(shot, 90), 100) << "no recorded curve shown";

  const QString run = folder.filePath("demo.qndr");
  ASSERT_TRUE(SaveRun(window, run)) << "the run was not saved";
  EXPECT_EQ(QFileInfo(run).size(), 28 + 16 * 304) << "the 3 s run's 304 samples";
  EXPECT_TRUE(QuitDiscarding(window));
}

// An instrument connected through "Board…" with the keyboard, recorded 10 s with the
// mouse on the acquisition button, and saved: a serial meter on a pseudo-terminal (which the
// program reaches through the pty shim) and a SCPI meter on 127.0.0.1.
class InstrumentEndToEnd : public BoardEndToEnd {
protected:
  struct TCase {
    const char *Name, *Driver;
    bool Serial;
  };
  void ConnectRecordAndSave(const TCase& c);
};

void InstrumentEndToEnd::ConnectRecordAndSave(const TCase& c) {
  if (c.Serial) Env.insert("LD_PRELOAD", QUINDRAL_PTY_SHIM);
  {
    instruments::TEmulator meter(c.Serial ? instruments::SerialDmmScript() : instruments::ScpiScript(),
                                 c.Serial ? std::vector<std::string>{"--wave", "sine", "--low", "-8", "--high", "8",
                                                                     "--cycle", "12", "--lifetime", "90"}
                                          : std::vector<std::string>{"--kind", "dmm", "--wave", "sine", "--low", "-8",
                                                                     "--high", "8", "--cycle", "300", "--rate", "50",
                                                                     "--lifetime", "90"});
    ASSERT_TRUE(meter.Ready()) << meter.Failed();
    const QString window = StartProgram();
    ASSERT_FALSE(window.isEmpty()) << "the main window did not appear";
    Press(window, {"alt", "Left", "Down", "b"});
    const QString dialog = WaitForWindow("^Board$");
    if (dialog.isEmpty()) Screenshot(QStringLiteral("e2e_board_%1_no_dialog.png").arg(c.Name));
    ASSERT_FALSE(dialog.isEmpty()) << "no Board dialog";
    QThread::msleep(500);
    Press(dialog, {"alt+f"});
    Type(c.Driver);
    if (c.Serial) {
      Key("alt+p"); // a serial port by default: the pseudo-terminal typed
      Type(QString::fromStdString(meter.Connection()));
    } else {
      Key("alt+c");
      Key("Down"); // from the serial port to the network
      Key("alt+h");
      Type("127.0.0.1");
      Key("alt+o");
      Type(QString::fromStdString(meter.Connection()));
    }
    Key("alt+s"); // the meter found, its row chosen
    QThread::msleep(c.Serial ? 2500 : 500);
    Key("Tab"); // channel 1: P1
    Key("Tab");
    Type("-10");
    Key("Tab");
    Type("10");
    QThread::msleep(300);
    Screenshot(QStringLiteral("e2e_board_%1_dialog.png").arg(c.Name));
    Press(dialog, {"Return"});
    ASSERT_TRUE(WaitFor([&] { return Xdotool({"search", "--onlyvisible", "--name", "^Board$"}).isEmpty(); }, 8000));
    QThread::msleep(1000);

    QTemporaryDir folder;
    const QImage before = Screenshot(QStringLiteral("e2e_board_%1_before.png").arg(c.Name));
    const auto button = FindAcquisitionButton(before, ClientOrigin(window));
    ASSERT_TRUE(button.has_value());
    Click(button->x(), button->y());
    QThread::msleep(11500); // 10.03 s from the meter's first reading, and the last refresh
    Xdotool({"mousemove", "1200", "1000"});
    QThread::msleep(300);
    const QImage shot = Screenshot(QStringLiteral("e2e_board_%1_run.png").arg(c.Name));
    EXPECT_GT(CountRed(shot, 90), 100) << "no recorded curve shown";

    const QString run = folder.filePath(QStringLiteral("%1.qndr").arg(c.Name));
    ASSERT_TRUE(SaveRun(window, run)) << "the run was not saved";
    EXPECT_EQ(QFileInfo(run).size(), 28 + 16 * 1004) << "the 10 s run's 1004 samples";
    EXPECT_TRUE(QuitDiscarding(window));
    Program.waitForFinished(5000);
  }
}

TEST_F(InstrumentEndToEnd, ASerialMeterIsConnectedInTheBoardDialogRecordedAndSaved) {
#if defined(QUINDRAL_SANITIZED)
  GTEST_SKIP() << "the pty shim cannot come before the sanitizers' runtime";
#endif
  ConnectRecordAndSave({"metex", "metex-me31", true});
}

TEST_F(InstrumentEndToEnd, AScpiMeterIsConnectedInTheBoardDialogRecordedAndSaved) {
  ConnectRecordAndSave({"scpi", "scpi-dmm", false});
}

} // namespace
