#pragma once

#include <QIcon>

// The pictures of the toolbar and of the curve menu, drawn rather than shipped as files.
namespace ToolbarPictures {

// Index as in the toolbar's image list: 0 open, 1 save, 2 print, 3 acquisition,
// 5 vertical markers, 6 horizontal markers, 7 zoom, 8 display all, 10 grid.
QIcon Toolbar(int index);
// A short line in the curve's colour (0x00BBGGRR).
QIcon CurveSwatch(unsigned colour);
QIcon WindowIcon();

} // namespace ToolbarPictures
