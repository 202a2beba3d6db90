#include "chart/Chart2D.h"

#include "platform/Exceptions.h"
#include "platform/FileWriter.h"

#include <QBuffer>
#include <QImageWriter>
#include <QSvgGenerator>

namespace {

EInOutError PictureError(const std::string& path, const QString& why) {
  return EInOutError(101, "The picture could not be written to " + path + ": " + why.toStdString());
}

// Like every export, the file is replaced only once the whole picture is in it.
void WriteWhole(const std::string& path, const QByteArray& bytes) {
  TFileWriter file(path);
  file.Write(bytes.constData(), static_cast<std::size_t>(bytes.size()));
  file.Commit();
}

} // namespace

// Nothing is repainted first: the file holds what the last Paint composed.
void TChart2D::ExportToBMP(const std::string& szFileName) const {
  TBitmap picture;
  // pixel for pixel as shown, at the screen's ratio, like the PNG
  picture.SetPixelRatio(MyAuxBitmap->PixelRatio());
  picture.SetSize(MyAuxBitmap->Width(), MyAuxBitmap->Height());
  if (picture.Width() > 0 && picture.Height() > 0) picture.Canvas().Draw(0, 0, *MyAuxBitmap);
  picture.SaveToFile(szFileName);
}

// The composed picture as it is, pixel for pixel: PNG is lossless.
void TChart2D::ExportToPNG(const std::string& szFileName) const {
  const QImage& picture = MyAuxBitmap->Image();
  if (picture.isNull()) throw PictureError(szFileName, "the chart has not been drawn yet");
  QBuffer png;
  png.open(QIODevice::WriteOnly);
  QImageWriter writer(&png, "png");
  if (!writer.write(picture.convertToFormat(QImage::Format_RGB32)))
    throw PictureError(szFileName, writer.errorString());
  WriteWhole(szFileName, png.data());
}

// The drawing steps of the screen once more, on an SVG page of the composed picture's
// size: lines, fills and texts stay shapes a drawing program can edit.
void TChart2D::ExportToSVG(const std::string& szFileName) {
  const int w = MyAuxBitmap->Width(), h = MyAuxBitmap->Height();
  if (w <= 0 || h <= 0) throw PictureError(szFileName, "the chart has not been drawn yet");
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
    page.KeepsLines = true;
    TCanvas* screen = MyCanvas;
    MyCanvas = &page;
    struct TScreenBack {
      TChart2D& Chart;
      TCanvas* Screen;
      ~TScreenBack() { Chart.MyCanvas = Screen; }
    } back{*this, screen};
    Paint2D();
    // what the screen lays over its picture: the markers, then the legend over them
    DrawCursors(page);
    DrawLegendOn(page);
    page.Release();
  }
  WriteWhole(szFileName, svg.data());
}
