#pragma once

#include "acquisition/BoardDevices.h"

#include <QDialog>

#include <functional>
#include <vector>

class QAction;
class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QSpinBox;
class QTableWidget;

// The device chosen in the "Board…" dialog, kept in the settings; empty Driver: the simulated board.
TBoardDeviceChoice StoredBoardChoice();
void StoreBoardChoice(const TBoardDeviceChoice& choice);
// Hands the stored choice to the board library, before the board is opened.
void ApplyStoredBoardChoice();
// The box's text when the board cannot be opened: the board's own words for the board
// itself, the device, its connection and the reason for an instrument.
QString BoardNotFoundText();
// What the window tells the user of a device that failed in a run; empty when none did.
QString BoardFaultText(const TBoardDeviceStatus& status);

// "Board…" at the end of menu when the board library offers a choice of devices; null
// (and no entry) for a library that does not. connect opens the board chosen at once.
QAction* AddBoardEntry(QMenu* menu, QWidget* parent, std::function<void()> connect = {});

// The simulated board, the device in use, and the devices a scan of one driver and
// connection finds; their two channels and the values at level 0 and at level 4095 of each.
class TBoardDialog : public QDialog {
  Q_OBJECT
public:
  explicit TBoardDialog(QWidget* parent = nullptr);

  // What OK would keep.
  TBoardDeviceChoice Choice() const;
  // Probes the driver chosen at the connection typed, and lists what it found.
  void Scan();

  QLineEdit* ebxFilter = nullptr;
  QComboBox* cbxDriver = nullptr;
  QComboBox* cbxConnection = nullptr; // none, serial port, network (tcp-raw), network (vxi)
  QComboBox* cbxPort = nullptr;       // the ports found, or a path typed
  QLineEdit* ebxSerial = nullptr;     // baud rate and frame: "600/7n2"
  QLineEdit* ebxHost = nullptr;
  QSpinBox* ebxHostPort = nullptr;
  QPushButton* btnScan = nullptr;
  QLabel* lblScan = nullptr;
  QTableWidget* lstDevices = nullptr;
  QComboBox *cbxChannel1 = nullptr, *cbxChannel2 = nullptr;
  QDoubleSpinBox *ebxLow1 = nullptr, *ebxHigh1 = nullptr, *ebxLow2 = nullptr, *ebxHigh2 = nullptr;
  QLineEdit* ebxSettings = nullptr; // the device's own settings, "key=value" apart by spaces
  QLabel* lblInUse = nullptr;

  void done(int result) override;

private:
  void FilterDrivers();
  void DriverChanged();
  void ConnectionChanged();
  void DeviceChanged();
  void Channel2Changed();
  void FillDevices(int select);
  std::vector<TBoardOption> ConnectionOptions() const;

  std::vector<TBoardDriver> FDrivers;
  std::vector<TBoardDevice> FDevices; // row 0 is the simulated board; the device in use next
  TBoardDeviceChoice FStored;
};
