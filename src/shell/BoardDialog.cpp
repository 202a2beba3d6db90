// The "Board…" dialog: which device the board library opens at the next start.

#include "shell/BoardDialog.h"

#include "platform/Settings.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

const char* const kGroup = "Board";

QDoubleSpinBox* VoltsBox(QWidget* parent, double value) {
  auto* box = new QDoubleSpinBox(parent);
  box->setRange(-1000.0, 1000.0);
  box->setDecimals(3);
  box->setSuffix(" V");
  box->setValue(value);
  return box;
}

} // namespace

TBoardDeviceChoice StoredBoardChoice() {
  auto settings = ApplicationSettings();
  settings->beginGroup(kGroup);
  TBoardDeviceChoice c;
  c.Id = settings->value("Device").toString().toStdString();
  c.Channel1 = settings->value("Channel1").toString().toStdString();
  c.Channel2 = settings->value("Channel2").toString().toStdString();
  c.Low1 = settings->value("Low1", c.Low1).toDouble();
  c.High1 = settings->value("High1", c.High1).toDouble();
  c.Low2 = settings->value("Low2", c.Low2).toDouble();
  c.High2 = settings->value("High2", c.High2).toDouble();
  return c;
}

void StoreBoardChoice(const TBoardDeviceChoice& c) {
  auto settings = ApplicationSettings();
  settings->beginGroup(kGroup);
  settings->setValue("Device", QString::fromStdString(c.Id));
  settings->setValue("Channel1", QString::fromStdString(c.Channel1));
  settings->setValue("Channel2", QString::fromStdString(c.Channel2));
  settings->setValue("Low1", c.Low1);
  settings->setValue("High1", c.High1);
  settings->setValue("Low2", c.Low2);
  settings->setValue("High2", c.High2);
}

void ApplyStoredBoardChoice() {
  if (BoardDeviceTable()) ChooseBoardDevice(StoredBoardChoice());
}

QAction* AddBoardEntry(QMenu* menu, QWidget* parent) {
  if (!BoardDeviceTable()) return nullptr;
  QAction* entry = menu->addAction(TBoardDialog::tr("&Board…"));
  entry->setObjectName("Board1");
  QObject::connect(entry, &QAction::triggered, parent, [parent] {
    TBoardDialog dialog(parent);
    if (dialog.exec() == QDialog::Accepted) StoreBoardChoice(dialog.Choice());
  });
  return entry;
}

TBoardDialog::TBoardDialog(QWidget* parent) : QDialog(parent) {
  setObjectName("BoardDialog");
  setWindowTitle(tr("Board"));
  FDevices.push_back({"", "", tr("Simulated board").toStdString(), "", {}});
  for (TBoardDevice& d : ScanBoardDevices()) FDevices.push_back(std::move(d));

  auto* layout = new QVBoxLayout(this);
  const std::string inUse = BoardDeviceInUse();
  lblInUse =
      new QLabel(tr("In use: %1").arg(inUse.empty() ? tr("Simulated board") : QString::fromStdString(inUse)), this);
  layout->addWidget(lblInUse);

  lstDevices = new QTableWidget(static_cast<int>(FDevices.size()), 3, this);
  lstDevices->setHorizontalHeaderLabels({tr("Driver"), tr("Model"), tr("Connection")});
  lstDevices->setSelectionBehavior(QAbstractItemView::SelectRows);
  lstDevices->setSelectionMode(QAbstractItemView::SingleSelection);
  lstDevices->setEditTriggers(QAbstractItemView::NoEditTriggers);
  lstDevices->setTabKeyNavigation(false); // Tab goes on to the channels
  lstDevices->verticalHeader()->hide();
  lstDevices->horizontalHeader()->setStretchLastSection(true);
  for (int row = 0; row < static_cast<int>(FDevices.size()); ++row) {
    const TBoardDevice& d = FDevices[static_cast<std::size_t>(row)];
    lstDevices->setItem(row, 0, new QTableWidgetItem(QString::fromStdString(d.Driver)));
    lstDevices->setItem(row, 1, new QTableWidgetItem(QString::fromStdString(d.Model)));
    lstDevices->setItem(row, 2, new QTableWidgetItem(QString::fromStdString(d.Connection)));
  }
  lstDevices->resizeColumnsToContents();
  lstDevices->setMinimumSize(460, 150);
  layout->addWidget(lstDevices);

  const TBoardDeviceChoice stored = StoredBoardChoice();
  auto* form = new QFormLayout;
  cbxChannel1 = new QComboBox(this);
  cbxChannel2 = new QComboBox(this);
  ebxLow1 = VoltsBox(this, stored.Low1);
  ebxHigh1 = VoltsBox(this, stored.High1);
  ebxLow2 = VoltsBox(this, stored.Low2);
  ebxHigh2 = VoltsBox(this, stored.High2);
  form->addRow(tr("Channel 1 (gain x1)"), cbxChannel1);
  form->addRow(tr("Volts at level 0"), ebxLow1);
  form->addRow(tr("Volts at level 4095"), ebxHigh1);
  form->addRow(tr("Channel 2 (gain x20)"), cbxChannel2);
  form->addRow(tr("Volts at level 0"), ebxLow2);
  form->addRow(tr("Volts at level 4095"), ebxHigh2);
  layout->addLayout(form);
  layout->addWidget(new QLabel(tr("The board chosen is used from the next start."), this));
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  layout->addWidget(buttons);

  connect(lstDevices, &QTableWidget::itemSelectionChanged, this, [this] { DeviceChanged(); });
  connect(cbxChannel2, &QComboBox::currentIndexChanged, this, [this] { Channel2Changed(); });
  int row = 0;
  for (std::size_t i = 1; i < FDevices.size(); ++i)
    if (FDevices[i].Id == stored.Id) row = static_cast<int>(i);
  lstDevices->selectRow(row);
  lstDevices->setFocus(); // the arrow keys choose at once
  DeviceChanged();
  if (row > 0) {
    if (const int at = cbxChannel1->findText(QString::fromStdString(stored.Channel1)); at >= 0)
      cbxChannel1->setCurrentIndex(at);
    if (const int at = cbxChannel2->findData(QString::fromStdString(stored.Channel2)); at >= 0)
      cbxChannel2->setCurrentIndex(at);
  }
}

void TBoardDialog::DeviceChanged() {
  const int row = std::max(0, lstDevices->currentRow());
  const TBoardDevice& d = FDevices[static_cast<std::size_t>(row)];
  cbxChannel1->clear();
  cbxChannel2->clear();
  // The second channel can always be the first at gain 20, as on the real board.
  cbxChannel2->addItem(tr("Channel 1 at gain 20"), QString());
  for (const std::string& name : d.Channels) {
    cbxChannel1->addItem(QString::fromStdString(name));
    cbxChannel2->addItem(QString::fromStdString(name), QString::fromStdString(name));
  }
  if (d.Channels.size() > 1) cbxChannel2->setCurrentIndex(2);
  const bool device = row > 0;
  for (QWidget* w : {static_cast<QWidget*>(cbxChannel1), static_cast<QWidget*>(cbxChannel2),
                     static_cast<QWidget*>(ebxLow1), static_cast<QWidget*>(ebxHigh1)})
    w->setEnabled(device);
  Channel2Changed();
}

void TBoardDialog::Channel2Changed() {
  const bool own = lstDevices->currentRow() > 0 && !cbxChannel2->currentData().toString().isEmpty();
  ebxLow2->setEnabled(own);
  ebxHigh2->setEnabled(own);
}

TBoardDeviceChoice TBoardDialog::Choice() const {
  const int row = std::max(0, lstDevices->currentRow());
  TBoardDeviceChoice c;
  c.Low1 = ebxLow1->value();
  c.High1 = ebxHigh1->value();
  c.Low2 = ebxLow2->value();
  c.High2 = ebxHigh2->value();
  if (row == 0) return c;
  c.Id = FDevices[static_cast<std::size_t>(row)].Id;
  c.Channel1 = cbxChannel1->currentText().toStdString();
  c.Channel2 = cbxChannel2->currentData().toString().toStdString();
  return c;
}
