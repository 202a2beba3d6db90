#include "shell/FMain.h"

#include "acquisition/AcquisitionRun.h"
#include "acquisition/RunJournal.h"
#include "chart/Chart2D.h"
#include "files/OpenSaveExport.h"
#include "global/Curves.h"
#include "platform/Application.h"
#include "shell/BoardDialog.h"
#include "shell/Saisie.h"
#include "shell/StoredChartSettings.h"
#include "shell/ToolbarPictures.h"

#include <QAction>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QFrame>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QScreen>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

#include <algorithm>
#include <functional>
#include <utility>

namespace {

QFont ArialItalic() {
  QFont f("Arial");
  f.setPointSize(8);
  f.setItalic(true);
  return f;
}

QLabel* Readout(QWidget* parent, int x) {
  auto* label = new QLabel("-", parent);
  label->setFont(ArialItalic());
  label->setStyleSheet("color: black");
  label->move(x, 18);
  label->setMinimumWidth(86);
  return label;
}

} // namespace

TfrmMain::TfrmMain(QWidget* parent) : QMainWindow(parent) {
  setObjectName("frmMain");
  setWindowTitle("Quindral");
  setWindowIcon(ToolbarPictures::WindowIcon());
  // The window's faces by metric twins where a machine lacks them, so the texts fit
  // their places.
  QFont::insertSubstitutions("MS Sans Serif", {"Liberation Sans", "Nimbus Sans", "DejaVu Sans"});
  QFont::insertSubstitutions("Arial", {"Liberation Sans", "Nimbus Sans", "DejaVu Sans"});
  QFont font("MS Sans Serif");
  font.setPointSize(8);
  setFont(font);
  setMinimumSize(QSize(800, 600).boundedTo(screen() ? screen()->availableGeometry().size() : QSize(800, 600)));
  resize(808, 541);

  auto* client = new QWidget(this);
  setCentralWidget(client);
  CreateActions();
  CreateToolBar(client);
  CreateGroupBoxes(client);

  MainGraph = new TChart2D(client);
  MainGraph->setObjectName("MainGraph");
  MainGraph->setGeometry(0, 80, 785, 377);
  // the chart paints every pixel it is asked for: nothing behind it is painted first
  MainGraph->setAttribute(Qt::WA_OpaquePaintEvent);
  ApplyStoredChartSettings(*MainGraph);
  MainGraph->SetOnCursorMove([this](TChart2D*) { MainGraphCursorMove(); });
  MainGraph->SetOnMouseUp([this](QObject* sender, TMouseButton button, TShiftState shift, int x, int y) {
    MainGraphMouseUp(sender, button, shift, x, y);
  });

  CreateMenus();
  CreateKeys();
  CreateCurveMenu();
  CreateStatusLine();
  CreateNavigation();
  CreateAnalysisMenu();
  // The click that closes a menu only closes it: given again to the chart under it, it moved
  // the nearest marker there.
  for (QMenu* menu : findChildren<QMenu*>()) menu->setAttribute(Qt::WA_NoMouseReplay);
  setAcceptDrops(true);
  // "Type a time, press Enter" works from the first moment.
  ebxTotalTime->setFocus();
}

// Here, where TRunJournal is complete. A run still going ends with its window.
TfrmMain::~TfrmMain() { HaltRun(); }

QAction* TfrmMain::NewAction(const char* name, const char* category, void (TfrmMain::*handler)()) {
  auto* action = new QAction(name, this);
  action->setObjectName(name);
  action->setProperty("Category", category);
  ActionHandlers[action] = [this, handler] { (this->*handler)(); };
  connect(action, &QAction::triggered, this, [this, action] { Guarded([&] { Execute(action); }); });
  return action;
}

void TfrmMain::Execute(QAction* action) {
  ++ActionCount[action->objectName().toStdString()];
  ActionHandlers.at(action)();
}

void TfrmMain::CreateActions() {
  RefreshMainDisplay = NewAction("RefreshMainDisplay", "Affichage", &TfrmMain::RefreshMainDisplayExecute);
  InitMainGraph = NewAction("InitMainGraph", "Affichage", &TfrmMain::InitMainGraphExecute);
  StartRealTime = NewAction("StartRealTime", "Acquisition", &TfrmMain::StartRealTimeExecute);
  SaveCCDLine = NewAction("SaveCCDLine", "File", &TfrmMain::SaveCCDLineExecute);
  OpenCCDLine = NewAction("OpenCCDLine", "File", &TfrmMain::OpenCCDLineExecute);
  PrintDisplayGraph = NewAction("PrintDisplayGraph", "File", &TfrmMain::PrintDisplayGraphExecute);
  DisplayMainConfig = NewAction("DisplayMainConfig", "Affichage", &TfrmMain::DisplayMainConfigExecute);
  DisplayTime = NewAction("DisplayTime", "Affichage", &TfrmMain::DisplayTimeExecute);
  ChangeMainDisplay = NewAction("ChangeMainDisplay", "Affichage", &TfrmMain::ChangeMainDisplayExecute);
  ChangeXValues = NewAction("ChangeXValues", "Affichage", &TfrmMain::ChangeXValuesExecute);
  SetAcqNbPoints = NewAction("SetAcqNbPoints", "Acquisition", &TfrmMain::SetAcqNbPointsExecute);
}

void TfrmMain::CreateToolBar(QWidget* client) {
  MainToolBar = new QToolBar(client);
  MainToolBar->setObjectName("MainToolBar");
  MainToolBar->setMovable(false);
  MainToolBar->setFixedHeight(33);
  MainToolBar->setIconSize(QSize(20, 20));
  MainToolBar->setGeometry(0, 0, width(), 33);

  const auto button = [this](const char* name, int picture, const char* hint, bool toggle, auto handler) {
    auto* b = new QToolButton(MainToolBar);
    b->setObjectName(name);
    b->setIcon(ToolbarPictures::Toolbar(picture));
    b->setToolTip(tr(hint));
    b->setCheckable(toggle);
    b->setFixedSize(28, 26);
    // Toolbar buttons are no tab stops: the keyboard's place is the total-time box.
    b->setFocusPolicy(Qt::NoFocus);
    b->setToolButtonStyle(Qt::ToolButtonIconOnly);
    connect(b, &QToolButton::clicked, this, [this, handler] { Guarded([&] { (this->*handler)(); }); });
    MainToolBar->addWidget(b);
    return b;
  };
  const auto separator = [this](int width) {
    auto* gap = new QWidget(MainToolBar);
    gap->setFixedWidth(width);
    MainToolBar->addWidget(gap);
  };
  btnOuvrir = button("btnOuvrir", 0, QT_TR_NOOP("Open file"), false, &TfrmMain::OpenCCDLineExecute);
  btnEnregistrer = button("btnEnregistrer", 1, QT_TR_NOOP("Save acquisition"), false, &TfrmMain::SaveCCDLineExecute);
  btnImprimer = button("btnImprimer", 2, QT_TR_NOOP("Print"), false, &TfrmMain::PrintDisplayGraphExecute);
  separator(19);
  btnTpsReel = button("btnTpsReel", 3, QT_TR_NOOP("Continuous acquisition"), true, &TfrmMain::btnTpsReelClick);
  separator(20);
  btnCursV = button("btnCursV", 5, QT_TR_NOOP("Vertical markers"), true, &TfrmMain::btnCursVClick);
  btnCursH = button("btnCursH", 6, QT_TR_NOOP("Horizontal markers"), true, &TfrmMain::btnCursHClick);
  btnGrille = button("btnGrille", 10, QT_TR_NOOP("Grid"), true, &TfrmMain::btnGrilleClick);
  separator(20);
  btnZoom = button("btnZoom", 7, QT_TR_NOOP("Zoom"), false, &TfrmMain::btnZoomClick);
  btnUnZoom = button("btnUnZoom", 8, QT_TR_NOOP("Display all"), false, &TfrmMain::btnUnZoomClick);
}

void TfrmMain::CreateGroupBoxes(QWidget* client) {
  // The caption sits in the frame's top edge and the frame encloses the contents at their
  // places, as the window was drawn: an etched line from 6 pixels down to the bottom.
  const QString boxStyle = "QGroupBox { color: navy; border: 2px groove palette(mid); margin-top: 6px; }"
                           "QGroupBox::title { subcontrol-origin: margin; subcontrol-position: top left;"
                           " left: 7px; top: -1px; padding: 0px 1px; }";
  gbxCurseurs = new QGroupBox(tr("Markers "), client);
  gbxCurseurs->setObjectName("gbxCurseurs");
  gbxCurseurs->setGeometry(1, 39, 520, 35);
  gbxCurseurs->setToolTip(tr("Marker readings"));
  gbxCurseurs->setFont(ArialItalic());
  gbxCurseurs->setStyleSheet(boxStyle);
  lblCursX1 = Readout(gbxCurseurs, 3);
  lblCursX2 = Readout(gbxCurseurs, 99);
  lblDeltaX = Readout(gbxCurseurs, 185);
  lblCursY1 = Readout(gbxCurseurs, 279);
  lblCursY2 = Readout(gbxCurseurs, 355);
  lblDeltaY = Readout(gbxCurseurs, 431);
  for (auto [label, name] : {std::pair{lblCursX1, "lblCursX1"},
                             {lblCursX2, "lblCursX2"},
                             {lblDeltaX, "lblDeltaX"},
                             {lblCursY1, "lblCursY1"},
                             {lblCursY2, "lblCursY2"},
                             {lblDeltaY, "lblDeltaY"}})
    label->setObjectName(name);
  Bevel2 = new QFrame(gbxCurseurs);
  Bevel2->setObjectName("Bevel2");
  Bevel2->setFrameShape(QFrame::VLine);
  Bevel2->setFrameShadow(QFrame::Sunken);
  Bevel2->setGeometry(271, 12, 2, 20);

  ebxGroupFFT = new QGroupBox(tr("Acquisition"), client);
  ebxGroupFFT->setObjectName("ebxGroupFFT");
  ebxGroupFFT->setGeometry(527, 39, 258, 35);
  ebxGroupFFT->setFont(ArialItalic());
  ebxGroupFFT->setStyleSheet(boxStyle);
  Label10 = new QLabel(tr("Total time"), ebxGroupFFT);
  Label10->setObjectName("Label10");
  Label10->setFont(font());
  Label10->move(12, 16);
  ebxTotalTime = new QLineEdit("0", ebxGroupFFT);
  ebxTotalTime->setObjectName("ebxTotalTime");
  QFont bold = font();
  bold.setBold(true);
  ebxTotalTime->setFont(bold);
  ebxTotalTime->setGeometry(104, 11, 53, 21);
  ebxTotalTime->installEventFilter(this);
  ebxTotalTime->setToolTip(
      tr("Length of the next run, from %1 to %2 s: type it and press Enter").arg(ShortestRunTime).arg(LongestRunTime));
  Label11 = new QLabel(tr("s    (step=10ms)"), ebxGroupFFT);
  Label11->setObjectName("Label11");
  Label11->setFont(font());
  Label11->move(163, 14);
}

void TfrmMain::CreateMenus() {
  QMenuBar* bar = menuBar();
  bar->setObjectName("MainMenu");
  const auto entry = [this](QMenu* menu, const char* name, const char* caption, auto handler) {
    QAction* a = menu->addAction(tr(caption));
    a->setObjectName(name);
    if (handler) connect(a, &QAction::triggered, this, [this, handler] { Guarded([&] { (this->*handler)(); }); });
    return a;
  };
  using Handler = void (TfrmMain::*)();
  const Handler none = nullptr;

  Fichier1 = bar->addMenu(tr("&File"));
  Fichier1->setObjectName("Fichier1");
  Ouvrir1 = entry(Fichier1, "Ouvrir1", QT_TR_NOOP("&Open"), &TfrmMain::OpenCCDLineExecute);
  Ouvrir1->setShortcut(QKeySequence::Open);
  Enregistrersous1 = entry(Fichier1, "Enregistrersous1", QT_TR_NOOP("&Save ..."), &TfrmMain::SaveCCDLineExecute);
  Enregistrersous1->setShortcut(QKeySequence::Save);
  RecentRuns1 = Fichier1->addMenu(tr("Recent runs"));
  RecentRuns1->setObjectName("RecentRuns1");
  // Files deleted meanwhile leave the list when it is next shown.
  connect(RecentRuns1, &QMenu::aboutToShow, this, [this] { FillRecentRuns(); });
  FillRecentRuns();
  Exporter1 = Fichier1->addMenu(tr("&Export ..."));
  Exporter1->setObjectName("Exporter1");
  // The shown entries in the table's order; the hidden ones after them, as the menu always had them.
  for (const bool inMenu : {true, false})
    for (int kind = 0; kind < ExportKindCount(); ++kind) {
      const TExportKindRow& row = ExportKinds()[static_cast<std::size_t>(kind)];
      if (row.InMenu != inMenu) continue;
      QAction* a = Exporter1->addAction(QCoreApplication::translate("TExportKindRow", row.Caption));
      a->setObjectName(row.MenuName);
      a->setVisible(row.InMenu);
      connect(a, &QAction::triggered, this, [this, kind] { Guarded([&] { ExportChart(kind); }); });
    }
  Fichier1->addSeparator()->setObjectName("N1");
  // The menu's Print runs the same command as the toolbar's print button.
  Imprimer1 = entry(Fichier1, "Imprimer1", QT_TR_NOOP("&Print"), &TfrmMain::PrintDisplayGraphExecute);
  Imprimer1->setShortcut(QKeySequence::Print);
  Fichier1->addSeparator()->setObjectName("N2");
  Quitter1 = entry(Fichier1, "Quitter1", QT_TR_NOOP("&Quit"), &TfrmMain::Quitter1Click);
  Quitter1->setShortcut(QKeySequence::Quit);

  N3 = bar->addMenu("?");
  N3->setObjectName("N3");
  MenuSN = entry(N3, "MenuSN", "--------------", none);
  Releasev611 = entry(N3, "Releasev611", "Release v" QUINDRAL_RELEASE, none);
  AddBoardEntry(N3, this, [this] { ConnectBoard(); }); // only for a board library with a choice of devices
  // Both are told in the About box, where they mean something; as entries they did nothing.
  MenuSN->setVisible(false);
  Releasev611->setVisible(false);
  About1 = N3->addAction(tr("&About Quindral..."));
  About1->setObjectName("About1");
  connect(About1, &QAction::triggered, this, [this] { Guarded([this] { ShowAbout(); }); });
}

void TfrmMain::CreateCurveMenu() {
  popDisplayCurves = new QMenu(this);
  popDisplayCurves->setObjectName("popDisplayCurves");
  const auto entry = [this](const char* name, int tag, const char* caption, TColor colour) {
    QAction* a = popDisplayCurves->addAction(ToolbarPictures::CurveSwatch(colour),
                                             QCoreApplication::translate("TCurveRow", caption));
    a->setObjectName(name);
    a->setData(tag);
    a->setCheckable(true);
    return a;
  };
  for (int c = 0; c < CurveCount(); ++c) {
    const TCurveRow& row = Curves()[static_cast<std::size_t>(c)];
    QAction* a = entry(row.MenuName, c, row.Caption, row.Color);
    a->setChecked(row.ShownAtStart);
    connect(a, &QAction::triggered, this, [this, a] { Guarded([&] { menL1Click(a); }); });
  }
  // The designer's spare entries stay, hidden and without a handler, on the tags no curve takes.
  const struct {
    const char* Name;
    const char* Caption;
    TColor Color;
  } spares[] = {{"menL3", QT_TRANSLATE_NOOP("TCurveRow", "Z axis"), clBlue},
                {"menL4", QT_TRANSLATE_NOOP("TCurveRow", "Curve 4"), clBlack}};
  constexpr int firstSpareTag = 2;
  const int spareEnd = firstSpareTag + static_cast<int>(std::size(spares));
  for (int tag = std::max(CurveCount(), firstSpareTag); tag < spareEnd; ++tag) {
    const auto& spare = spares[static_cast<std::size_t>(tag - firstSpareTag)];
    entry(spare.Name, tag, spare.Caption, spare.Color)->setVisible(false);
  }
}

QAction* TfrmMain::CurveEntry(int Tag) const {
  for (QAction* a : popDisplayCurves->actions())
    if (a->data().toInt() == Tag) return a;
  return nullptr;
}

QAction* TfrmMain::ExportEntry(int Kind) const {
  if (Kind < 0 || Kind >= ExportKindCount()) return nullptr;
  return Exporter1->findChild<QAction*>(ExportKinds()[static_cast<std::size_t>(Kind)].MenuName);
}

// The size limits hold for the outer size, frame and caption included, which is only
// known once the window is on screen.
void TfrmMain::KeepOuterMinimumSize() {
  const QSize frame = frameGeometry().size() - size();
  // A screen smaller than that in logical pixels (1920 x 1080 scaled by 2 is 960 x 540) keeps
  // the whole window: the limits shrink to its work area.
  QSize outer(800, 600);
  if (screen()) outer = outer.boundedTo(screen()->availableGeometry().size());
  const QSize wanted = outer - QSize(std::max(frame.width(), 0), std::max(frame.height(), 0));
  if (minimumSize() != wanted) setMinimumSize(wanted);
}

namespace {

// Plain over the chart until the start-up has set it up, so that the window on screen never
// shows a chart that is not yet the program's. Its first picture is the window's first.
class TStartCurtain : public QWidget {
public:
  TStartCurtain(QWidget* chart, std::function<void()> painted) : QWidget(chart), FPainted(std::move(painted)) {
    setAttribute(Qt::WA_OpaquePaintEvent);
    setGeometry(chart->rect());
    chart->installEventFilter(this);
  }

protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == parent() && event->type() == QEvent::Resize) setGeometry(parentWidget()->rect());
    return false;
  }
  void paintEvent(QPaintEvent*) override {
    QPainter(this).fillRect(rect(), palette().window());
    if (FPainted) std::exchange(FPainted, nullptr)();
  }

private:
  std::function<void()> FPainted;
};

} // namespace

// The window reaches the screen first, its chart plain; the start-up sequence runs from the
// message loop once that first picture is painted. A window that is never painted (shown
// minimized, say) still starts a moment later. Abort then closes the window.
void TfrmMain::setVisible(bool visible) {
  if (visible && !FStartupStarted) {
    FStartupStarted = true;
    FCurtain = new TStartCurtain(MainGraph, [this] { QTimer::singleShot(0, this, [this] { RunStartup(); }); });
    QTimer::singleShot(1000, this, [this] { RunStartup(); });
  }
  QMainWindow::setVisible(visible);
}

void TfrmMain::RunStartup() {
  if (FStartupRan) return;
  FStartupRan = true;
  Guarded([this] { FormShow(); });
  if (!FStartupWaits) EndStartup();
}

void TfrmMain::EndStartup() {
  // An error that ended the sequence leaves the window open, showing what was set up.
  delete std::exchange(FCurtain, nullptr);
  FStartupOver = true;
  if (!FAborted && !FOpenOnceStarted.empty()) Guarded([this] { OpenFromArguments(FOpenOnceStarted); });
}

void TfrmMain::OpenOnceStarted(const std::vector<std::string>& arguments) {
  FOpenOnceStarted = arguments;
  if (FStartupOver && !arguments.empty())
    QTimer::singleShot(0, this, [this] { Guarded([this] { OpenFromArguments(FOpenOnceStarted); }); });
}

QSize TfrmMain::OuterSize() const {
  // Before the window manager has framed it, a maximized window's outer size is the work area;
  // so it is for the start-up, which may run before the window has been given that size.
  if ((!isVisible() || !FStartupOver) && (windowState() & Qt::WindowMaximized) && screen())
    return screen()->availableGeometry().size();
  return frameGeometry().size();
}

void TfrmMain::showEvent(QShowEvent* event) {
  QMainWindow::showEvent(event);
  KeepOuterMinimumSize();
}

// An unsaved run is not lost unasked; Cancel keeps the window, and a run in progress goes on.
void TfrmMain::closeEvent(QCloseEvent* event) {
  bool mayClose = FAborted;
  if (!mayClose) Guarded([&] { mayClose = MayReplaceRun(); });
  if (!mayClose) return event->ignore();
  Guarded([this] { FormClose(); });
  event->accept();
}

void TfrmMain::resizeEvent(QResizeEvent* event) {
  QMainWindow::resizeEvent(event);
  KeepOuterMinimumSize();
  if (MainToolBar) MainToolBar->setGeometry(0, 0, centralWidget()->width(), 33);
  // The start-up's own step fits the chart first; before it, the chart is not yet the program's.
  if (FStartupRan && !FStartupWaits) Guarded([this] { FormResize(); });
}

bool TfrmMain::eventFilter(QObject* watched, QEvent* event) {
  if (watched == ebxTotalTime && event->type() == QEvent::KeyPress) {
    const auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
      Guarded([this] { ebxTotalTimeKeyPress('\r'); });
      return true;
    }
  }
  return QMainWindow::eventFilter(watched, event);
}
