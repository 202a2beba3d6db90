#pragma once

#include "acquisition/BoardDevices.h"

#include <QDialog>

#include <vector>

class QAction;
class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QMenu;
class QTableWidget;

// The device chosen in the "Board…" dialog, kept in the settings; empty Id: the simulated board.
TBoardDeviceChoice StoredBoardChoice();
void StoreBoardChoice(const TBoardDeviceChoice& choice);
// Hands the stored choice to the board library, before the board is first opened.
void ApplyStoredBoardChoice();

// "Board…" at the end of menu when the board library offers a choice of devices; null
// (and no entry) for a library that does not.
QAction* AddBoardEntry(QMenu* menu, QWidget* parent);

// The simulated board first, then every device the library finds; its two channels and
// the volts at level 0 and at level 4095 of each. OK keeps the choice for the next start.
class TBoardDialog : public QDialog {
  Q_OBJECT
public:
  explicit TBoardDialog(QWidget* parent = nullptr);

  // What OK would keep.
  TBoardDeviceChoice Choice() const;

  QTableWidget* lstDevices = nullptr;
  QComboBox *cbxChannel1 = nullptr, *cbxChannel2 = nullptr;
  QDoubleSpinBox *ebxLow1 = nullptr, *ebxHigh1 = nullptr, *ebxLow2 = nullptr, *ebxHigh2 = nullptr;
  QLabel* lblInUse = nullptr;

private:
  void DeviceChanged();
  void Channel2Changed();

  std::vector<TBoardDevice> FDevices; // row 0 is the simulated board
};
