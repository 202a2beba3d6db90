// The window from the keyboard: where the focus starts and where Tab takes it.

#include "MainWindowFixture.h"

#include <QKeyEvent>
#include <QLineEdit>

namespace {

// Keys as the keyboard gives them: to whichever control has the focus.
void Type(QWidget* window, const QString& keys) {
  for (QChar c : keys) {
    QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, c);
    QApplication::sendEvent(window->focusWidget(), &press);
  }
}
void Press(QWidget* window, Qt::Key key, const QString& text = {}) {
  QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
  QApplication::sendEvent(window->focusWidget(), &press);
}

TEST_F(MainWindowTest, FocusStartsInTheTotalTimeBoxAndTabStaysOnVisibleControls) {
  Start();
  EXPECT_EQ(Window->focusWidget(), Window->ebxTotalTime);
  EXPECT_EQ(Window->ebxTotalTime->selectedText().toStdString(), "10");

  // Every tab stop is a control the user sees; the box is the only one.
  std::vector<QWidget*> stops;
  for (QWidget* w = Window->nextInFocusChain(); w != Window.get(); w = w->nextInFocusChain())
    if ((w->focusPolicy() & Qt::TabFocus) && w->isEnabled() && w->isVisibleTo(Window.get())) stops.push_back(w);
  EXPECT_EQ(stops, std::vector<QWidget*>{Window->ebxTotalTime});
  for (Qt::Key key : {Qt::Key_Tab, Qt::Key_Backtab}) {
    Press(Window.get(), key);
    EXPECT_EQ(Window->focusWidget(), Window->ebxTotalTime);
  }
  // A click on a toolbar button leaves the focus where it was.
  Window->btnCursV->click();
  EXPECT_EQ(Window->focusWidget(), Window->ebxTotalTime);
}

TEST_F(MainWindowTest, TypeATimeAndPressEnterWithoutAClick) {
  Start();
  SetDecimalSeparator(',');
  Type(Window.get(), "2.5");
  Press(Window.get(), Qt::Key_Return, "\r");
  EXPECT_EQ(RequestedTotalTime, 2.5);
  EXPECT_EQ(Window->ebxTotalTime->text().toStdString(), "2,5");
  EXPECT_EQ(Window->ebxTotalTime->selectedText().toStdString(), "2,5");
  Type(Window.get(), "3");
  Press(Window.get(), Qt::Key_Enter, "\r");
  EXPECT_EQ(RequestedTotalTime, 3.0);
  EXPECT_EQ(Window->ebxTotalTime->text().toStdString(), "3");
}

} // namespace
