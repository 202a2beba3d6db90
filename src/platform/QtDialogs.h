#pragma once

#include "platform/Dialogs.h"

#include <QString>
#include <QStringList>

// The dialogs over Qt Widgets: QMessageBox, QFileDialog, QPrintDialog and the
// application's override cursor.
class TQtDialogs : public IDialogs {
public:
  TModalResult MessageBox(TMsgDlgType type, const std::string& caption, const std::string& text,
                          const TMsgDlgButtons& buttons) override;
  std::string FileDialog(const TFileDialog& dialog) override;
  bool PrinterSetup(QPrinter* printer) override;
  void SetScreenCursor(TCursor cursor) override;

private:
  bool FHourGlass = false;
  QString FLastFolder; // where the next dialog without a folder of its own opens
};

// The program's texts keep their carriage returns; Qt breaks lines at '\n' only.
QString DialogText(const std::string& text);
// "Quindral (*.qndr)|*.qndr" as Qt's name filters, one "Description (patterns)" per pair.
QStringList NameFilters(const std::string& filter);
