#include "chart/Chart2D.h"

// Nothing is repainted first: the file holds what the last Paint composed.
void TChart2D::ExportToBMP(const std::string& szFileName) const {
  TBitmap picture;
  picture.SetSize(MyAuxBitmap->Width(), MyAuxBitmap->Height());
  if (picture.Width() > 0 && picture.Height() > 0) picture.Canvas().Draw(0, 0, *MyAuxBitmap);
  picture.SaveToFile(szFileName);
}
