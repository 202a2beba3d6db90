#include "chart/Chart2D.h"

#include "platform/Exceptions.h"

#include <QBuffer>
#include <QFile>
#include <QImageWriter>
#include <QSvgGenerator>

namespace {

EInOutError PictureError(const std::string& path, const QString& why) {
  return EInOutError(101, "The picture could not be written to " + path + ": " + why.toStdString());
}

} // namespace

// Nothing is repainted first: the file holds what the last Paint composed.
void TChart2D::ExportToBMP(const std::string& szFileName) const {
  TBitmap picture;
  picture.SetSize(MyAuxBitmap->Width(), MyAuxBitmap->Height());
  if (picture.Width() > 0 && picture.Height() > 0) picture.Canvas().Draw(0, 0, *MyAuxBitmap);
  picture.SaveToFile(szFileName);
}

// The composed picture as it is, pixel for pixel: PNG is lossless.
void TChart2D::ExportToPNG(const std::string& szFileName) const {
  const QImage& picture = MyAuxBitmap->Image();
  if (picture.isNull()) throw PictureError(szFileName, "the chart has not been drawn yet");
  QImageWriter writer(QString::fromStdString(szFileName), "png");
  if (!writer.write(picture.convertToFormat(QImage::Format_RGB32))) throw PictureError(szFileName, writer.errorString());
}

// The drawing steps of the screen once more, on an SVG page of the composed picture's
// size: lines, fills and texts stay shapes a drawing program can edit.
void TChart2D::ExportToSVG(const std::string& szFileName) {
  const int w = MyAuxBitmap->Width(), h = MyAuxBitmap->Height();
  if (w <= 0 || h <= 0) throw PictureError(szFileName, "the chart has not been drawn yet");
  // Written to memory first, so a file that cannot be written leaves no half picture.
  QBuffer svg;
  svg.open(QIODevice::WriteOnly);
  QSvgGenerator generator;
  generator.setOutputDevice(&svg);
  generator.setSize(QSize(w, h));
  generator.setViewBox(QRect(0, 0, w, h));
  generator.setResolution(96);
  generator.setTitle(QStringLiteral("Quindral"));
  {
    TCanvas page(&generator);
    page.Font = MyCanvas->Font;
    TCanvas* screen = MyCanvas;
    MyCanvas = &page;
    struct TScreenBack {
      TChart2D& Chart;
      TCanvas* Screen;
      ~TScreenBack() { Chart.MyCanvas = Screen; }
    } back{*this, screen};
    Paint2D();
    DrawCursors(page);
    page.Release();
  }
  QFile file(QString::fromStdString(szFileName));
  if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(svg.data()) != svg.data().size() ||
      !file.flush())
    throw PictureError(szFileName, file.errorString());
}
