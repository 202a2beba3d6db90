#pragma once

#include "chart/Chart2D.h"
#include "platform/Dialogs.h"

#include <QMainWindow>
#include <QRect>
#include <QStringList>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class QAction;
class QDragEnterEvent;
class QDropEvent;
class QFrame;
class QGroupBox;
class QLabel;
class QTimer;
class QLineEdit;
class QMenu;
class QToolBar;
class QToolButton;
class TMarkerReadingsPanel;
class TChartAnalysis;
class TRunJournal;
struct TOpenActions;
struct TRunActions;

// The main window: toolbar, marker readouts, total-time entry, the chart, the menus and
// the action list. Handlers stay thin; the logic lives in the acquisition, chart and
// entry modules.
class TfrmMain : public QMainWindow {
  Q_OBJECT

public:
  explicit TfrmMain(QWidget* parent = nullptr);
  ~TfrmMain() override;

  // Runs an action's handler. Handlers run other commands through this, so that an
  // error ends the whole command and tests can count or replace what runs.
  void Execute(QAction* action);
  // Handler of each action, by the action; tests may wrap an entry.
  std::map<QAction*, std::function<void()>> ActionHandlers;
  // How often each action ran, by its name.
  std::map<std::string, int> ActionCount;

  // Event handlers.
  void FormShow();
  void FormShowAfterWait(); // the start-up after the board's wait
  // The board's open steps again, on the device chosen now: asks first when a run is going.
  void ConnectBoard();
  void FormClose();
  void FormResize();
  void Quitter1Click();
  void btnTpsReelClick();
  void btnCursVClick();
  void btnCursHClick();
  void MainGraphCursorMove();
  void MainGraphMouseUp(QObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
  bool ebxTotalTimeKeyPress(char Key);
  // View commands, the curve menu and the exports.
  void btnGrilleClick();
  void btnZoomClick();
  void btnUnZoomClick();
  void menL1Click(QAction* Sender);

  // Action handlers.
  void RefreshMainDisplayExecute();
  void InitMainGraphExecute();
  void StartRealTimeExecute();
  void SaveCCDLineExecute();
  void OpenCCDLineExecute();
  void PrintDisplayGraphExecute();
  void DisplayMainConfigExecute();
  void DisplayTimeExecute();
  void ChangeMainDisplayExecute();
  void ChangeXValuesExecute();
  void SetAcqNbPointsExecute();

  // The About box of the "?" menu: version, board library and serial number.
  void ShowAbout();

  bool StartupDone() const { return FStartupDone; }
  // The start-up sequence has run, to its end or to an error or Abort.
  bool StartupOver() const { return FStartupOver; }
  void setVisible(bool visible) override;
  // A run named on the command line opens once the start-up is over (never after Abort).
  void OpenOnceStarted(const std::vector<std::string>& arguments);

  // Where runs are journaled, so that a crash loses none; empty: no journal. After
  // start-up an unfinished run found there is offered for recovery.
  void SetJournalPath(const std::string& path) { FJournalPath = path; }
  void OfferRunRecovery();

  // True while the run in memory was recorded or recovered and not saved since.
  bool RunUnsaved() const { return FRunUnsaved; }
  // Opens a run file named from outside the Open dialog: the command line, a drop, the
  // recent runs. Asks first when that would lose an unsaved run.
  void OpenRunFile(const std::string& path);
  // The program's arguments, without its own name: the first names a run to open.
  void OpenFromArguments(const std::vector<std::string>& arguments);

  // Components, named as the window's designer named them.
  QToolBar* MainToolBar = nullptr;
  QToolButton *btnOuvrir = nullptr, *btnEnregistrer = nullptr, *btnImprimer = nullptr, *btnTpsReel = nullptr;
  QToolButton *btnCursV = nullptr, *btnCursH = nullptr, *btnGrille = nullptr, *btnZoom = nullptr, *btnUnZoom = nullptr;
  QGroupBox* gbxCurseurs = nullptr;
  QLabel *lblCursX1 = nullptr, *lblCursX2 = nullptr, *lblDeltaX = nullptr;
  QLabel *lblCursY1 = nullptr, *lblCursY2 = nullptr, *lblDeltaY = nullptr;
  QFrame* Bevel2 = nullptr;
  QGroupBox* ebxGroupFFT = nullptr;
  QLabel *Label10 = nullptr, *Label11 = nullptr;
  QLineEdit* ebxTotalTime = nullptr;
  TChart2D* MainGraph = nullptr;
  TFileDialog SaveDialog{TFileDialogKind::Save}, OpenDialog{TFileDialogKind::Open};

  QMenu *Fichier1 = nullptr, *Exporter1 = nullptr, *N3 = nullptr;
  QAction *Ouvrir1 = nullptr, *Enregistrersous1 = nullptr;
  QMenu* RecentRuns1 = nullptr;
  QAction *Imprimer1 = nullptr, *Quitter1 = nullptr;
  QAction *MenuSN = nullptr, *Releasev611 = nullptr, *About1 = nullptr;
  // The commands of the toolbar as menu entries with their keys.
  QMenu *Acquisition1 = nullptr, *View1 = nullptr;
  QAction *TpsReel1 = nullptr, *CursV1 = nullptr, *CursH1 = nullptr, *Grille1 = nullptr, *Zoom1 = nullptr,
          *UnZoom1 = nullptr;
  QAction* ConnectBoard1 = nullptr; // Acquisition > Connect the board
  // The status line: what the window is doing, and a warning while there is no board.
  QLabel* lblStatus = nullptr;
  QLabel *lblNoBoard = nullptr, *lblDevice = nullptr;
  QMenu* popDisplayCurves = nullptr;
  QMenu* Analyse1 = nullptr;
  TChartAnalysis* Analysis = nullptr; // statistics and fits between the markers
  // The entries built from the curve table and the export table; null for none.
  QAction* CurveEntry(int Tag) const;
  QAction* ExportEntry(int Kind) const;

  QAction *RefreshMainDisplay = nullptr, *InitMainGraph = nullptr, *StartRealTime = nullptr;
  QAction *SaveCCDLine = nullptr, *OpenCCDLine = nullptr, *PrintDisplayGraph = nullptr;
  QAction *DisplayMainConfig = nullptr, *DisplayTime = nullptr, *ChangeMainDisplay = nullptr;
  QAction *ChangeXValues = nullptr, *SetAcqNbPoints = nullptr;
  // Back and Forward through the views, and Escape for a gesture begun.
  QAction *ZoomBack1 = nullptr, *ZoomForward1 = nullptr, *CancelGesture1 = nullptr;
  TMarkerReadingsPanel* pnlMarkerReadings = nullptr;

protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dropEvent(QDropEvent* event) override;

private:
  void KeepOuterMinimumSize();
  void CreateToolBar(QWidget* client);
  void CreateGroupBoxes(QWidget* client);
  void CreateMenus();
  void CreateCurveMenu();
  void CreateAnalysisMenu();
  // The marker readings, the fit and the header of the printed page.
  void FillPageNotes();
  void CreateActions();
  QAction* NewAction(const char* name, const char* category, void (TfrmMain::*handler)());
  TRunActions RunActions();
  void ShowTotalTime();
  QSize OuterSize() const;
  void SetMarkerPair(int first, QToolButton* button, QLabel* a, QLabel* b, QLabel* delta);
  // Where the program last put each marker pair, and in which view: a pair the user has not
  // moved since goes to the thirds of a new view when it is shown.
  struct TMarkerPlacement {
    bool Known = false, ByShow = false;
    int First = 0, Second = 0;
    TViewWindow View;
  };
  TMarkerPlacement FMarkerPlaces[2];
  void KeepMarkerPlaces();
  void PlaceMarkerPair(int first);
  void CreateNavigation();
  void ShowMarkerReadings();
  std::optional<QRect> FReadingsCorner; // the readings panel's first place, in the chart's pixels
  // Asks whether to save an unsaved run before it is closed or replaced; true to go on. A new
  // run asks its own question, the same answers.
  bool MayReplaceRun(bool byNewRun = false);
  TOpenActions OpenActions();
  // File > Export's entries: the export, then what it wrote in the status line.
  void ExportChart(int kind);
  void RunFileInMemory(const std::string& path, bool saved);
  // The run in memory is saved or given up: its journal would offer it again at the next start.
  // A run still on the stack keeps writing it.
  void ForgetJournal();
  void FillRecentRuns();
  void CreateStatusLine();
  void CreateKeys();
  // The status line and the title from the run in memory and the run in progress.
  void ShowRunState();

public:
  // Tells the user something that just happened (what an export wrote, the time taken from the
  // box, a device that stopped answering): shown in the status line for a while over the run's
  // state, and kept for tests as the last note.
  void TellUser(const QString& text);
  QString LastNote() const { return FLastNote; }

private:
  QString FLastNote;

  void RunStartup();
  void EndStartup();
  bool FStartupStarted = false;
  bool FStartupRan = false;
  bool FStartupWaits = false; // the rest of the start-up comes after the board's wait
  bool FStartupOver = false;
  bool FStartupDone = false;
  QWidget* FCurtain = nullptr; // over the chart until the start-up is over
  std::vector<std::string> FOpenOnceStarted;
  bool FAborted = false;
  bool FRunUnsaved = false;
  // Where the run in memory came from, for the status line and the title.
  enum class TRunSource { None, Recorded, Recovered, Opened, Saved } FRunSource = TRunSource::None;
  std::string FRunFileName; // the file that holds the run in memory; empty for none
  bool FRunStopped = false; // the recorded run was stopped before its planned end
  bool FNoBoard = false;    // Ignore at start-up: runs record zeros
  // The board's open steps: true when the board opened; at start, Abort closes the window.
  bool OpenBoard(bool atStart);
  void WatchBoard(); // a device failing in a run stops it, and the user is told
  QTimer* FBoardWatch = nullptr;
  std::string FJournalPath;
  std::unique_ptr<TRunJournal> FJournal;
  QString RunText(int taken);
};

// The names on the command line after the program's own, as the bytes the system gave:
// a file's name need not be text in the locale's encoding (a Latin-1 name on a UTF-8 system).
std::vector<std::string> CommandLineNames(int argc, char** argv);
