#pragma once

#include "platform/Canvas.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class QPrinter;

enum class TPrinterOrientation : std::uint8_t { poPortrait, poLandscape };

// The name under which output to a PDF file is listed among the printers.
inline constexpr const char* PdfPrinterName = "PDF file";

// A printer and its print job. Output to a PDF file counts as an installed printer, so
// every machine can print; a machine without a printer starts on it.
class TPrinter {
public:
  TPrinter();
  TPrinter(const TPrinter&) = delete;
  TPrinter& operator=(const TPrinter&) = delete;
  ~TPrinter();

  TPrinterOrientation Orientation() const;
  void SetOrientation(TPrinterOrientation orientation);
  // The printable area of the page, in device pixels.
  int PageWidth() const;
  int PageHeight() const;
  // Dots per inch of the device, horizontal and vertical.
  int ResolutionX() const;
  int ResolutionY() const;
  void SetResolution(int dotsPerInch);
  // The job's title, given to the job by BeginDoc.
  const std::string& Title() const { return FTitle; }
  void SetTitle(const std::string& title) { FTitle = title; }
  // Where PDF output goes; setting a name selects PDF output.
  std::string OutputFileName() const;
  void SetOutputFileName(const std::string& path);

  // Starts the job on a fresh canvas; raises Exception when the device refuses it.
  void BeginDoc();
  // Ends the job: the page goes to the printer or the file.
  void EndDoc();
  // Drops the job; nothing more is drawn.
  void Abort();
  bool Printing() const { return FPrinting; }
  // Draws on the page while a job runs, and nowhere otherwise.
  TCanvas& Canvas() { return *FCanvas; }
  const TCanvas& Canvas() const { return *FCanvas; }

  // The installed printers, the PDF file last.
  std::vector<std::string> Printers() const;
  // The device, for the printer set-up dialog.
  QPrinter* Device() const { return FPrinter.get(); }

private:
  std::unique_ptr<QPrinter> FPrinter;
  std::unique_ptr<TCanvas> FCanvas;
  std::string FTitle;
  bool FPrinting = false;
};

// The program's printer. Created on first use, with the application object present;
// it goes with the application object.
TPrinter& Printer();
// Installs another printer (not owned) and returns the one it replaces; nullptr puts
// back the program's own.
TPrinter* SetPrinter(TPrinter* printer);
