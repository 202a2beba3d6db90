// The "Board…" dialog: which device the board library opens, and how it is reached.

#include "shell/BoardDialog.h"

#include "global/Global.h"
#include "platform/Dialogs.h"
#include "platform/Settings.h"
#include "platform/Translate.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

// Every stored board value lives under this settings group.
const char* const kGroup = "Board";
// Each pair maps a key from the earlier one-key-per-setting form to the option key it becomes.
const char* const kLegacyKeys[][2] = {{"Channel1", BoardKey::Channel1}, {"Channel2", BoardKey::Channel2},
                                      {"Low1", BoardKey::Low1},         {"High1", BoardKey::High1},
                                      {"Low2", BoardKey::Low2},         {"High2", BoardKey::High2}};

// The program's own keys: the dialog shows them in their own boxes, not among the device's settings.
bool OwnKey(const std::string& key) {
  for (const char* own : {BoardKey::Channel1, BoardKey::Channel2, BoardKey::Low1, BoardKey::High1, BoardKey::Low2,
                          BoardKey::High2, BoardKey::Quantity1, BoardKey::Quantity2})
    if (key == own) return true;
  return false;
}

// The two option keys that say how the device is reached; the connection boxes show them, not the
// settings line.
bool ConnectionKey(const std::string& key) { return key == "conn" || key == "serialcomm"; }

// Item data of the cbxConnection entries; kVxi is offered only when BoardHasVxi() says so.
enum TConnection { kNone, kSerial, kTcp, kVxi };

// Each range box allows ±1,000,000 with three decimals.
QDoubleSpinBox* VoltsBox(QWidget* parent, double value) {
  auto* box = new QDoubleSpinBox(parent);
  box->setRange(-1000000.0, 1000000.0);
  box->setDecimals(3);
  box->setValue(value);
  return box;
}

QString Q(const std::string& s) { return QString::fromStdString(s); }

// The channel's name and what it measures, as the device said.
QString ChannelText(const TBoardDevice& d) {
  // Quantities is read at each channel's index. For example, channels {"CH1","CH2"} with
  // quantities {"voltage",""} give "CH1 (voltage), CH2".
  QStringList parts;
  for (std::size_t i = 0; i < d.Channels.size(); ++i)
    parts << (d.Quantities[i].empty() ? Q(d.Channels[i]) : Q(d.Channels[i] + " (" + d.Quantities[i] + ")"));
  return parts.join(QStringLiteral(", "));
}

} // namespace

// The current form is a Driver plus a list of option lines, each parsed into key/value pairs. The
// older single "Device" string is tried only when no Driver was stored.
TBoardDeviceChoice StoredBoardChoice() {
  auto settings = ApplicationSettings();
  settings->beginGroup(kGroup);
  TBoardDeviceChoice c;
  c.Driver = settings->value("Driver").toString().toStdString();
  for (const QString& line : settings->value("Options").toStringList())
    for (TBoardOption& o : TBoardDeviceChoice::ParseOptions(line.toStdString())) c.Set(o.Key, o.Value);
  if (c.Driver.empty()) {
    // as an earlier version kept it: "driver:key=value:…" and a key per channel setting
    const std::string device = settings->value("Device").toString().toStdString();
    // "demo:conn=x:rate=10" gives driver "demo" and then parses each piece between colons. With no
    // colon, at is npos, the whole string becomes the driver, and the loop does not run.
    std::size_t at = device.find(':');
    c.Driver = device.substr(0, at);
    while (at != std::string::npos) {
      const std::size_t next = device.find(':', at + 1);
      for (TBoardOption& o : TBoardDeviceChoice::ParseOptions(device.substr(at + 1, next - at - 1)))
        c.Set(o.Key, o.Value);
      at = next;
    }
    // The old per-channel keys are read only when the old string did give a driver.
    if (!c.Driver.empty())
      for (const auto& [old, key] : kLegacyKeys)
        if (settings->contains(old)) c.Set(key, settings->value(old).toString().toStdString());
  }
  return c;
}

void StoreBoardChoice(const TBoardDeviceChoice& c) {
  auto settings = ApplicationSettings();
  settings->beginGroup(kGroup);
  // Removing "" inside the group clears every key in it, so keys of the old form do not survive a
  // new save.
  settings->remove("");
  settings->setValue("Driver", Q(c.Driver));
  QStringList options;
  for (const TBoardOption& o : c.Options) options << Q(o.Key + "=" + o.Value);
  settings->setValue("Options", options);
}

void ApplyStoredBoardChoice() {
  // Nothing happens when the board library has no device table.
  if (BoardDeviceTable()) ChooseBoardDevice(StoredBoardChoice());
}

QString BoardNotFoundText() {
  const TBoardDeviceStatus status = BoardDeviceStatus();
  if (status.Device.empty()) return Q(Translated("Res", Res::BoardNotFound));
  // A refused device answered but rejected its settings; any other fault reads as the device not
  // found.
  QString text = status.Fault == QUINDRAL_DEVICE_REFUSED
                     ? TBoardDialog::tr("The settings of %1 cannot be used.").arg(Q(status.Device))
                     : TBoardDialog::tr("%1 not found.\rCheck power supply and cables.").arg(Q(status.Device));
  if (!status.Reason.empty()) text += TBoardDialog::tr("\rReason: %1").arg(Q(status.Reason));
  return text;
}

QString BoardFaultText(const TBoardDeviceStatus& status) {
  // Since is shown with two decimals, so 12.5 reads "12.50"; faults not listed below give an empty
  // text.
  const QString device = Q(status.Device), since = QString::number(status.Since, 'f', 2);
  switch (status.Fault) {
  case QUINDRAL_DEVICE_SILENT:
    return TBoardDialog::tr("No reading from %1 since %2 s: the run stopped there.").arg(device, since);
  case QUINDRAL_DEVICE_ENDED:
    return TBoardDialog::tr("%1 stopped sending at %2 s: the run stopped there.").arg(device, since);
  case QUINDRAL_DEVICE_QUANTITY:
    return TBoardDialog::tr("%1 measures %2 at %3 s where the channel was set up for %4: the run stopped there.")
        .arg(device, Q(status.Measured), since, Q(status.Expected));
  default:
    return {};
  }
}

QAction* AddBoardEntry(QMenu* menu, QWidget* parent, std::function<void()> connect) {
  // No menu entry is added, and nullptr is returned, when the board library has no device table.
  if (!BoardDeviceTable()) return nullptr;
  QAction* entry = menu->addAction(TBoardDialog::tr("&Board…"));
  entry->setObjectName("Board1");
  QObject::connect(entry, &QAction::triggered, parent, [parent, connect] {
    // The stored choice is read before the dialog opens, so an unchanged choice neither rewrites
    // the settings nor reconnects.
    const TBoardDeviceChoice before = StoredBoardChoice();
    TBoardDialog dialog(parent);
    if (dialog.exec() != QDialog::Accepted) return;
    const TBoardDeviceChoice chosen = dialog.Choice();
    if (chosen == before) return; // what is in use stays
    StoreBoardChoice(chosen);
    // The reconnect callback is optional.
    if (connect) connect();
  });
  return entry;
}

TBoardDialog::TBoardDialog(QWidget* parent) : QDialog(parent) {
  setObjectName("BoardDialog");
  setWindowTitle(tr("Board"));
  FStored = StoredBoardChoice();
  FDrivers = BoardDrivers();
  auto* layout = new QVBoxLayout(this);
  const std::string inUse = BoardDeviceInUse();
  // An empty in-use name means the simulated board is running.
  lblInUse = new QLabel(tr("In use: %1").arg(inUse.empty() ? tr("Simulated board") : Q(inUse)), this);
  layout->addWidget(lblInUse);

  // The driver and the connection to probe.
  auto* probe = new QFormLayout;
  auto* driverRow = new QHBoxLayout;
  ebxFilter = new QLineEdit(this);
  ebxFilter->setPlaceholderText(tr("Filter"));
  ebxFilter->setClearButtonEnabled(true);
  cbxDriver = new QComboBox(this);
  cbxDriver->setMinimumContentsLength(30);
  auto* filterLabel = new QLabel(tr("&Filter"), this);
  filterLabel->setBuddy(ebxFilter);
  driverRow->addWidget(cbxDriver, 3);
  driverRow->addWidget(filterLabel);
  driverRow->addWidget(ebxFilter, 1);
  auto* driverLabel = new QLabel(tr("&Driver"), this);
  driverLabel->setBuddy(cbxDriver);
  probe->addRow(driverLabel, driverRow);
  cbxConnection = new QComboBox(this);
  cbxConnection->addItem(tr("None"), kNone);
  cbxConnection->addItem(tr("Serial port"), kSerial);
  cbxConnection->addItem(tr("Network (TCP)"), kTcp);
  if (BoardHasVxi()) cbxConnection->addItem(tr("Network (VXI-11)"), kVxi);
  probe->addRow(tr("&Connection"), cbxConnection);
  cbxPort = new QComboBox(this);
  cbxPort->setEditable(true); // a pseudo-terminal is in no list
  for (const auto& [path, description] : BoardSerialPorts())
    cbxPort->addItem(description.empty() ? Q(path) : Q(path + "  " + description), Q(path));
  // The editable port starts blank instead of on the first port listed, so no port is suggested
  // before one is stored or chosen.
  cbxPort->setCurrentText({});
  probe->addRow(tr("&Port"), cbxPort);
  ebxSerial = new QLineEdit(this);
  ebxSerial->setPlaceholderText(tr("the driver's own, or as 9600/8n1"));
  probe->addRow(tr("&Baud rate/frame"), ebxSerial);
  auto* hostRow = new QHBoxLayout;
  ebxHost = new QLineEdit(this);
  ebxHost->setPlaceholderText(QStringLiteral("127.0.0.1"));
  ebxHostPort = new QSpinBox(this);
  ebxHostPort->setRange(1, 65535);
  ebxHostPort->setValue(5025);
  auto* hostPortLabel = new QLabel(tr("TCP p&ort"), this);
  hostPortLabel->setBuddy(ebxHostPort);
  hostRow->addWidget(ebxHost, 3);
  hostRow->addWidget(hostPortLabel);
  hostRow->addWidget(ebxHostPort, 1);
  auto* hostLabel = new QLabel(tr("&Host"), this);
  hostLabel->setBuddy(ebxHost);
  probe->addRow(hostLabel, hostRow);
  btnScan = new QPushButton(tr("&Scan"), this);
  // Not auto-default, so Enter in a field reaches the dialog's OK instead of starting a scan.
  btnScan->setAutoDefault(false);
  lblScan = new QLabel(this);
  lblScan->setWordWrap(true);
  auto* scanRow = new QHBoxLayout;
  scanRow->addWidget(btnScan);
  scanRow->addWidget(lblScan, 1);
  probe->addRow(QString(), scanRow);
  layout->addLayout(probe);

  lstDevices = new QTableWidget(0, 4, this);
  lstDevices->setHorizontalHeaderLabels({tr("Driver"), tr("Model"), tr("Connection"), tr("Channels")});
  lstDevices->setSelectionBehavior(QAbstractItemView::SelectRows);
  lstDevices->setSelectionMode(QAbstractItemView::SingleSelection);
  lstDevices->setEditTriggers(QAbstractItemView::NoEditTriggers);
  lstDevices->setTabKeyNavigation(false); // Tab goes on to the channels
  lstDevices->verticalHeader()->hide();
  lstDevices->horizontalHeader()->setStretchLastSection(true);
  lstDevices->setMinimumSize(560, 130);
  layout->addWidget(lstDevices);

  auto* form = new QFormLayout;
  cbxChannel1 = new QComboBox(this);
  cbxChannel2 = new QComboBox(this);
  ebxLow1 = VoltsBox(this, FStored.Number(BoardKey::Low1, 0.0));
  ebxHigh1 = VoltsBox(this, FStored.Number(BoardKey::High1, 5.0));
  ebxLow2 = VoltsBox(this, FStored.Number(BoardKey::Low2, 0.0));
  ebxHigh2 = VoltsBox(this, FStored.Number(BoardKey::High2, 5.0));
  ebxSettings = new QLineEdit(this);
  ebxSettings->setPlaceholderText(QStringLiteral("amplitude=2 offset=1"));
  form->addRow(tr("Channel &1 (gain x1)"), cbxChannel1);
  form->addRow(tr("Value at level 0"), ebxLow1);
  form->addRow(tr("Value at level 4095"), ebxHigh1);
  form->addRow(tr("Channel &2 (gain x20)"), cbxChannel2);
  form->addRow(tr("Value at level 0"), ebxLow2);
  form->addRow(tr("Value at level 4095"), ebxHigh2);
  form->addRow(tr("Device se&ttings"), ebxSettings);
  layout->addLayout(form);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  layout->addWidget(buttons);
  // The keys go through the dialog from top to bottom, each range after its channel.
  QWidget* order[] = {cbxDriver,   ebxFilter, cbxConnection, cbxPort,     ebxSerial, ebxHost,
                      ebxHostPort, btnScan,   lstDevices,    cbxChannel1, ebxLow1,   ebxHigh1,
                      cbxChannel2, ebxLow2,   ebxHigh2,      ebxSettings, buttons};
  // Each widget is chained to the next, so the whole list becomes one Tab sequence.
  for (std::size_t k = 1; k < std::size(order); ++k) setTabOrder(order[k - 1], order[k]);

  // The settings that reached the library: the device in use, the way it was reached.
  for (const TBoardOption& o : FStored.Options) {
    if (o.Key == "conn") {
      const QString conn = Q(o.Value);
      if (conn.startsWith("tcp-raw/") || conn.startsWith("vxi/")) {
        const QStringList parts = conn.split('/');
        // findData returns -1 when VXI-11 is not offered; std::max then falls back to entry 0,
        // None.
        cbxConnection->setCurrentIndex(std::max(0, cbxConnection->findData(conn.startsWith("vxi/") ? kVxi : kTcp)));
        if (parts.size() > 1) ebxHost->setText(parts[1]);
        if (parts.size() > 2) ebxHostPort->setValue(parts[2].toInt());
      } else {
        cbxConnection->setCurrentIndex(cbxConnection->findData(kSerial));
        cbxPort->setCurrentText(conn);
      }
    } else if (o.Key == "serialcomm") {
      ebxSerial->setText(Q(o.Value));
    }
  }

  // The signals are connected before FilterDrivers runs, so the DriverChanged it calls sets up the
  // connection boxes at once.
  connect(ebxFilter, &QLineEdit::textChanged, this, [this] { FilterDrivers(); });
  connect(cbxDriver, &QComboBox::currentIndexChanged, this, [this] { DriverChanged(); });
  connect(cbxConnection, &QComboBox::currentIndexChanged, this, [this] { ConnectionChanged(); });
  connect(btnScan, &QPushButton::clicked, this, [this] { Scan(); });
  connect(lstDevices, &QTableWidget::itemSelectionChanged, this, [this] { DeviceChanged(); });
  connect(cbxChannel2, &QComboBox::currentIndexChanged, this, [this] { Channel2Changed(); });
  FilterDrivers();
  // The stored driver is selected only once the list exists; a change of index triggers
  // DriverChanged through the signal.
  if (const int at = cbxDriver->findData(Q(FStored.Driver)); at >= 0) cbxDriver->setCurrentIndex(at);
  ConnectionChanged();

  // Row 0 is always the simulated board with no driver, and Choice turns it into an empty choice.
  FDevices.push_back({"", tr("Simulated board").toStdString(), "", {}, {}, {}});
  // Row 1, present only when a driver is stored, rebuilds the stored device. It keeps the options
  // that are not the program's own and the two stored channel names, skipping an empty or repeated
  // one.
  if (!FStored.Driver.empty()) {
    TBoardDevice stored{FStored.Driver, inUse.empty() ? std::string() : inUse, FStored.Value("conn"), {}, {}, {}};
    for (const TBoardOption& o : FStored.Options)
      if (!OwnKey(o.Key)) stored.Options.push_back(o);
    for (const char* key : {BoardKey::Channel1, BoardKey::Channel2})
      if (const std::string name = FStored.Value(key); !name.empty()) {
        if (std::find(stored.Channels.begin(), stored.Channels.end(), name) == stored.Channels.end())
          stored.Channels.push_back(name);
      }
    // The stored device has no reported quantities, so the list is padded to one empty entry per
    // channel.
    stored.Quantities.resize(stored.Channels.size());
    FDevices.push_back(std::move(stored));
  }
  // The stored device is preselected when there is one, else the simulated board.
  FillDevices(FStored.Driver.empty() ? 0 : 1);
  if (!FStored.Driver.empty()) {
    // Channel 1 is matched by its text and channel 2 by its item data, because channel 2's first
    // entry has empty data and a label of its own.
    if (const int at = cbxChannel1->findText(Q(FStored.Value(BoardKey::Channel1))); at >= 0)
      cbxChannel1->setCurrentIndex(at);
    if (const int at = cbxChannel2->findData(Q(FStored.Value(BoardKey::Channel2))); at >= 0)
      cbxChannel2->setCurrentIndex(at);
  }
  lstDevices->setFocus(); // the arrow keys choose at once
}

// Rebuilds the driver list with its signals blocked, matching the filter against name or
// description regardless of case. The driver chosen before is kept if it passes the filter, and
// DriverChanged then runs once by hand.
void TBoardDialog::FilterDrivers() {
  const QString keep = cbxDriver->currentData().toString();
  const QString filter = ebxFilter->text().trimmed();
  const QSignalBlocker quiet(cbxDriver);
  cbxDriver->clear();
  for (const TBoardDriver& d : FDrivers) {
    const QString name = Q(d.Name), description = Q(d.Description);
    if (!filter.isEmpty() && !name.contains(filter, Qt::CaseInsensitive) &&
        !description.contains(filter, Qt::CaseInsensitive))
      continue;
    // Item data is the bare driver name; the text adds the description and marks drivers without
    // analog input as logic only.
    cbxDriver->addItem(d.Analog ? QStringLiteral("%1 — %2").arg(name, description)
                                : tr("%1 — %2 (logic only)").arg(name, description),
                       name);
  }
  // When the kept driver is filtered out, the first match stays selected, or nothing if no driver
  // passes.
  if (const int at = cbxDriver->findData(keep); at >= 0) cbxDriver->setCurrentIndex(at);
  DriverChanged();
}

void TBoardDialog::DriverChanged() {
  const std::string name = cbxDriver->currentData().toString().toStdString();
  // An empty or unknown name, as when the filter leaves no driver, disables both the connection
  // box and Scan.
  const auto d = std::find_if(FDrivers.begin(), FDrivers.end(), [&](const TBoardDriver& x) { return x.Name == name; });
  const bool conn = d != FDrivers.end() && d->Conn, serial = d != FDrivers.end() && d->Serial;
  cbxConnection->setEnabled(conn);
  const int kind = cbxConnection->currentData().toInt();
  // A driver without a connection forces None. One with a connection moves off None to serial when
  // it takes serial ports, else to TCP. A kind already chosen is kept.
  if (!conn && kind != kNone) cbxConnection->setCurrentIndex(cbxConnection->findData(kNone));
  if (conn && kind == kNone) cbxConnection->setCurrentIndex(cbxConnection->findData(serial ? kSerial : kTcp));
  btnScan->setEnabled(d != FDrivers.end());
  ConnectionChanged();
}

void TBoardDialog::ConnectionChanged() {
  const int kind = cbxConnection->currentData().toInt();
  cbxPort->setEnabled(kind == kSerial);
  ebxSerial->setEnabled(kind == kSerial);
  ebxHost->setEnabled(kind == kTcp || kind == kVxi);
  // The port box is for raw TCP only; VXI-11 takes the host alone.
  ebxHostPort->setEnabled(kind == kTcp);
}

std::vector<TBoardOption> TBoardDialog::ConnectionOptions() const {
  std::vector<TBoardOption> options;
  // An empty host falls back to the placeholder, 127.0.0.1.
  const QString host = ebxHost->text().trimmed().isEmpty() ? ebxHost->placeholderText() : ebxHost->text().trimmed();
  switch (cbxConnection->currentData().toInt()) {
  case kSerial: {
    // A listed port yields its path from the item data, since its text also carries a description.
    // Typed text that matches no entry is used as typed, trimmed.
    const int at = cbxPort->findText(cbxPort->currentText());
    const QString path = at >= 0 ? cbxPort->itemData(at).toString() : cbxPort->currentText().trimmed();
    if (!path.isEmpty()) options.push_back({"conn", path.toStdString()});
    if (!ebxSerial->text().trimmed().isEmpty())
      options.push_back({"serialcomm", ebxSerial->text().trimmed().toStdString()});
    break;
  }
  case kTcp:
    options.push_back({"conn", QStringLiteral("tcp-raw/%1/%2").arg(host).arg(ebxHostPort->value()).toStdString()});
    break;
  case kVxi:
    options.push_back({"conn", QStringLiteral("vxi/%1").arg(host).toStdString()});
    break;
  // None adds no connection options.
  default:
    break;
  }
  return options;
}

void TBoardDialog::Scan() {
  const std::string driver = cbxDriver->currentData().toString().toStdString();
  if (driver.empty()) return;
  std::vector<TBoardOption> options = ConnectionOptions();
  // a probe without the options the driver takes to make a device (the demo's channel counts) finds the default
  setCursor(Qt::WaitCursor);
  lblScan->setText(tr("Looking…"));
  // Repainted at once because the scan blocks the event loop; otherwise the label would only
  // change after the scan.
  lblScan->repaint();
  std::vector<TBoardDevice> found = ScanBoardDevices(driver, options);
  unsetCursor();
  // The simulated board and the device in use stay; the last scan's finds go.
  FDevices.resize(FStored.Driver.empty() ? 1 : 2);
  const int first = static_cast<int>(FDevices.size());
  for (TBoardDevice& d : found) FDevices.push_back(std::move(d));
  if (found.empty()) {
    const TBoardDeviceStatus status = BoardDeviceStatus();
    lblScan->setText(status.Reason.empty() ? tr("Nothing found by %1.").arg(Q(status.Device))
                                           : tr("Nothing found by %1: %2").arg(Q(status.Device), Q(status.Reason)));
  } else {
    lblScan->setText(found.size() == 1 ? tr("One device found.") : tr("%1 devices found.").arg(found.size()));
  }
  // With nothing found the current row is reselected, or row 0 when there is none; otherwise the
  // first find is selected.
  FillDevices(found.empty() ? std::max(0, lstDevices->currentRow()) : first);
  if (!found.empty()) lstDevices->setFocus(); // the arrow keys choose among them
}

void TBoardDialog::FillDevices(int select) {
  // Signals stay blocked while rows are written, so DeviceChanged runs once, explicitly, at the
  // end.
  const QSignalBlocker quiet(lstDevices);
  lstDevices->setRowCount(static_cast<int>(FDevices.size()));
  for (int row = 0; row < static_cast<int>(FDevices.size()); ++row) {
    const TBoardDevice& d = FDevices[static_cast<std::size_t>(row)];
    lstDevices->setItem(row, 0, new QTableWidgetItem(Q(d.Driver)));
    lstDevices->setItem(row, 1, new QTableWidgetItem(Q(d.Model)));
    lstDevices->setItem(row, 2, new QTableWidgetItem(Q(d.Connection)));
    lstDevices->setItem(row, 3, new QTableWidgetItem(ChannelText(d)));
  }
  lstDevices->resizeColumnsToContents();
  lstDevices->selectRow(select);
  DeviceChanged();
}

void TBoardDialog::DeviceChanged() {
  // A table with no current row counts as row 0.
  const int row = std::max(0, lstDevices->currentRow());
  const TBoardDevice& d = FDevices[static_cast<std::size_t>(row)];
  cbxChannel1->clear();
  cbxChannel2->clear();
  // The second channel can always be the first at gain 20, as on the real board.
  cbxChannel2->addItem(tr("Channel 1 at gain 20"), QString());
  for (const std::string& name : d.Channels) {
    cbxChannel1->addItem(Q(name));
    cbxChannel2->addItem(Q(name), Q(name));
  }
  // With two or more channels, channel 2 starts on the device's second channel: index 2, after the
  // gain-20 entry and the first channel.
  if (d.Channels.size() > 1) cbxChannel2->setCurrentIndex(2);
  QStringList settings;
  // The settings line is filled only for the stored device, from its stored options minus the
  // program's own and the connection keys; any other row starts with it empty.
  const bool stored = row == 1 && !FStored.Driver.empty();
  for (const TBoardOption& o : FStored.Options)
    if (stored && !OwnKey(o.Key) && !ConnectionKey(o.Key)) settings << Q(o.Key + "=" + o.Value);
  ebxSettings->setText(settings.join(' '));
  // Row 0, the simulated board, disables the channel, range and settings boxes; channel 2's range
  // follows in Channel2Changed.
  const bool device = row > 0;
  for (QWidget* w :
       {static_cast<QWidget*>(cbxChannel1), static_cast<QWidget*>(cbxChannel2), static_cast<QWidget*>(ebxLow1),
        static_cast<QWidget*>(ebxHigh1), static_cast<QWidget*>(ebxSettings)})
    w->setEnabled(device);
  Channel2Changed();
}

void TBoardDialog::Channel2Changed() {
  // Channel 2's range can be edited only for a real device with a named second channel.
  const bool own = lstDevices->currentRow() > 0 && !cbxChannel2->currentData().toString().isEmpty();
  ebxLow2->setEnabled(own);
  ebxHigh2->setEnabled(own);
}

TBoardDeviceChoice TBoardDialog::Choice() const {
  const int row = std::max(0, lstDevices->currentRow());
  // Row 0 gives an empty choice, which stands for the simulated board.
  if (row == 0) return {};
  const TBoardDevice& d = FDevices[static_cast<std::size_t>(row)];
  TBoardDeviceChoice c{d.Driver, {}};
  for (const TBoardOption& o : d.Options)
    if (ConnectionKey(o.Key) || !(row == 1 && !FStored.Driver.empty())) c.Set(o.Key, o.Value);
  // The line is split at spaces and each piece parsed; own and connection keys typed there are
  // dropped, so the boxes alone decide them.
  for (const QString& setting : ebxSettings->text().split(' ', Qt::SkipEmptyParts))
    for (const TBoardOption& o : TBoardDeviceChoice::ParseOptions(setting.toStdString()))
      if (!OwnKey(o.Key) && !ConnectionKey(o.Key)) c.Set(o.Key, o.Value);
  const std::string channel1 = cbxChannel1->currentText().toStdString();
  // Data and not text, so the gain-20 entry stores an empty Channel2 and the second range is left
  // out.
  const std::string channel2 = cbxChannel2->currentData().toString().toStdString();
  c.Set(BoardKey::Channel1, channel1);
  c.Set(BoardKey::Channel2, channel2);
  c.Set(BoardKey::Low1, ebxLow1->value());
  c.Set(BoardKey::High1, ebxHigh1->value());
  if (!channel2.empty()) {
    c.Set(BoardKey::Low2, ebxLow2->value());
    c.Set(BoardKey::High2, ebxHigh2->value());
  }
  // What each channel measures as the device said, so that a meter turned to another quantity is told.
  const auto quantity = [&](const std::string& channel) -> std::string {
    for (std::size_t i = 0; i < d.Channels.size(); ++i)
      if (d.Channels[i] == channel) return d.Quantities[i];
    return {};
  };
  const bool stored = row == 1 && !FStored.Driver.empty();
  // A reported quantity wins. Otherwise the stored quantity is kept only on the stored device with
  // the same channel still chosen, so a changed channel does not take over another's quantity.
  const auto kept = [&](const char* key, const std::string& channel, const char* channelKey) {
    const std::string said = quantity(channel);
    if (!said.empty()) return said;
    return stored && FStored.Value(channelKey) == channel ? FStored.Value(key) : std::string();
  };
  c.Set(BoardKey::Quantity1, kept(BoardKey::Quantity1, channel1, BoardKey::Channel1));
  if (!channel2.empty()) c.Set(BoardKey::Quantity2, kept(BoardKey::Quantity2, channel2, BoardKey::Channel2));
  return c;
}

void TBoardDialog::done(int result) {
  // Only OK on a real device is checked; Cancel and the simulated board close at once.
  if (result == QDialog::Accepted && lstDevices->currentRow() > 0) {
    // A range whose two ends are one value gives the same level whatever is measured.
    const bool second = !cbxChannel2->currentData().toString().isEmpty();
    // Channel 1 is checked first, then channel 2 only when it is a named channel; bad holds the
    // failing channel's number, or 0 when both pass.
    const int bad = !UsableBoardRange(ebxLow1->value(), ebxHigh1->value())             ? 1
                    : second && !UsableBoardRange(ebxLow2->value(), ebxHigh2->value()) ? 2
                                                                                       : 0;
    if (bad) {
      MessageDlg(tr("The range of channel %1 gives no level: its value at level 0 and at level 4095 are the same.")
                     .arg(bad)
                     .toStdString(),
                 TMsgDlgType::Warning, {TMsgDlgBtn::OK});
      (bad == 1 ? ebxHigh1 : ebxHigh2)->setFocus();
      // Returning without QDialog::done keeps the dialog open for a correction.
      return;
    }
  }
  QDialog::done(result);
}
