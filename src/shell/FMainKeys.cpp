// Keys for the toolbar's commands: menu entries that press the buttons, and the keys told
// in the buttons' hints.

#include "shell/FMain.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QToolButton>

namespace {

QString WithKey(const QString& hint, const QKeySequence& key) {
  return QStringLiteral("%1 (%2)").arg(hint, key.toString(QKeySequence::NativeText));
}

} // namespace

void TfrmMain::CreateKeys() {
  // The entry presses its button, so that the button's state and handler stay the one truth.
  const auto entry = [this](QMenu* menu, const char* name, const QString& caption, QToolButton* button,
                            const QKeySequence& key) {
    QAction* a = new QAction(caption, this);
    a->setObjectName(name);
    a->setShortcut(key);
    a->setCheckable(button->isCheckable());
    menu->addAction(a);
    connect(a, &QAction::triggered, button, [button] { button->click(); });
    if (button->isCheckable())
      connect(button, &QToolButton::toggled, a, [a](bool down) {
        const QSignalBlocker quiet(a);
        a->setChecked(down);
      });
    button->setToolTip(WithKey(button->toolTip(), key));
    return a;
  };
  // Before "?", which stays last.
  QMenuBar* bar = menuBar();
  Acquisition1 = new QMenu(tr("&Acquisition"), bar);
  Acquisition1->setObjectName("Acquisition1");
  View1 = new QMenu(tr("&View"), bar);
  View1->setObjectName("View1");
  bar->insertMenu(N3->menuAction(), Acquisition1);
  bar->insertMenu(N3->menuAction(), View1);

  TpsReel1 = entry(Acquisition1, "TpsReel1", tr("&Continuous acquisition"), btnTpsReel, QKeySequence(Qt::Key_F5));
  CursV1 = entry(View1, "CursV1", tr("&Vertical markers"), btnCursV, QKeySequence(Qt::CTRL | Qt::Key_M));
  CursH1 = entry(View1, "CursH1", tr("&Horizontal markers"), btnCursH, QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_M));
  Grille1 = entry(View1, "Grille1", tr("&Grid"), btnGrille, QKeySequence(Qt::CTRL | Qt::Key_G));
  View1->addSeparator();
  Zoom1 = entry(View1, "Zoom1", tr("&Zoom"), btnZoom, QKeySequence(QKeySequence::ZoomIn));
  UnZoom1 = entry(View1, "UnZoom1", tr("&Display all"), btnUnZoom, QKeySequence(QKeySequence::ZoomOut));
  // The file commands' keys are told in their buttons' hints too.
  btnOuvrir->setToolTip(WithKey(btnOuvrir->toolTip(), QKeySequence::Open));
  btnEnregistrer->setToolTip(WithKey(btnEnregistrer->toolTip(), QKeySequence::Save));
  btnImprimer->setToolTip(WithKey(btnImprimer->toolTip(), QKeySequence::Print));
}
