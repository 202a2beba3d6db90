/*
 * Wraps a high-resolution QPrinter and a TCanvas into one print job that BeginDoc opens and EndDoc
 * or Abort closes, with the FPrinting flag guarding both ends. BeginDoc resets the canvas's pen,
 * brush and font and binds the canvas to the printer. Detaching the device ends the painting, so
 * the page is sent or dropped. Printer() creates the program-wide printer on first use and drops
 * it with the application object. A printer installed with SetPrinter takes its place and is not
 * owned.
 */
#include "platform/Printer.h"

#include "platform/Exceptions.h"

#include <QCoreApplication>
#include <QPageLayout>
#include <QPrinter>
#include <QPrinterInfo>

#include <utility>

namespace {

// PDF output is drawn at a printer's usual resolution rather than Qt's 1200 dpi: the
// same page, a quarter of the pixels.
constexpr int kPdfResolution = 600;

// Set by SetPrinter and not owned; while it is non-null, Printer() returns it instead of Own.
TPrinter* Installed = nullptr;
std::unique_ptr<TPrinter> Own;

} // namespace

TPrinter::TPrinter()
    : FPrinter(std::make_unique<QPrinter>(QPrinter::HighResolution)), FCanvas(std::make_unique<TCanvas>()) {
  // The lower resolution applies only when Qt's default output is already PDF, as on a machine
  // with no printer; SetOutputFileName switches the format but does not set this resolution.
  if (FPrinter->outputFormat() == QPrinter::PdfFormat) FPrinter->setResolution(kPdfResolution);
}

TPrinter::~TPrinter() {
  // A job still open at destruction is aborted, so the canvas lets go of the QPrinter before the
  // members are destroyed.
  if (FPrinting) Abort();
}

TPrinterOrientation TPrinter::Orientation() const {
  return FPrinter->pageLayout().orientation() == QPageLayout::Landscape ? TPrinterOrientation::poLandscape
                                                                        : TPrinterOrientation::poPortrait;
}

void TPrinter::SetOrientation(TPrinterOrientation orientation) {
  FPrinter->setPageOrientation(orientation == TPrinterOrientation::poLandscape ? QPageLayout::Landscape
                                                                               : QPageLayout::Portrait);
}

int TPrinter::PageWidth() const { return FPrinter->width(); }
int TPrinter::PageHeight() const { return FPrinter->height(); }
int TPrinter::ResolutionX() const { return FPrinter->logicalDpiX(); }
int TPrinter::ResolutionY() const { return FPrinter->logicalDpiY(); }
void TPrinter::SetResolution(int dotsPerInch) { FPrinter->setResolution(dotsPerInch); }

std::string TPrinter::OutputFileName() const { return FPrinter->outputFileName().toStdString(); }

void TPrinter::SetOutputFileName(const std::string& path) {
  FPrinter->setOutputFileName(QString::fromStdString(path));
  // An empty path leaves the output format as it was; it does not switch back to the native
  // printer.
  if (!path.empty()) FPrinter->setOutputFormat(QPrinter::PdfFormat);
}

void TPrinter::BeginDoc() {
  // A second BeginDoc while a job runs throws instead of restarting the job.
  if (FPrinting) throw Exception("Printing in progress");
  FPrinter->setDocName(QString::fromStdString(FTitle));
  FCanvas->Pen = TPen{};
  FCanvas->Brush = TBrush{};
  FCanvas->Font = TFont{};
  FCanvas->SetDevice(FPrinter.get());
  // On failure the device is detached again, so the canvas does not hold a printer with no job,
  // and FPrinting stays false.
  if (!FCanvas->BeginPaint()) {
    FCanvas->SetDevice(nullptr);
    throw Exception("The printer could not start the print job");
  }
  FPrinting = true;
}

void TPrinter::EndDoc() {
  if (!FPrinting) return;
  FCanvas->SetDevice(nullptr); // ends the painting, which sends the page
  FPrinting = false;
}

void TPrinter::Abort() {
  if (!FPrinting) return;
  // The job is aborted before the canvas lets go of the device, so ending the painting afterwards
  // does not deliver the page.
  FPrinter->abort();
  FCanvas->SetDevice(nullptr);
  FPrinting = false;
}

std::vector<std::string> TPrinter::Printers() const {
  std::vector<std::string> names;
  for (const QString& name : QPrinterInfo::availablePrinterNames()) names.push_back(name.toStdString());
  // The PDF entry is added whether or not any printer is installed, so the list always has at
  // least one name.
  names.emplace_back(PdfPrinterName);
  return names;
}

TPrinter& Printer() {
  if (Installed) return *Installed;
  // The printer is made lazily on first call and lives in Own until the application object is
  // destroyed.
  if (!Own) {
    Own = std::make_unique<TPrinter>();
    // Qt's printing needs the application object; the printer must not outlive it.
    if (QCoreApplication* app = QCoreApplication::instance())
      QObject::connect(app, &QObject::destroyed, [] { Own.reset(); });
  }
  return *Own;
}

// Returns the printer that was installed before, or nullptr when the program's own was in use, so
// a caller can pass the result back to restore it.
TPrinter* SetPrinter(TPrinter* printer) { return std::exchange(Installed, printer); }
