#pragma once

#include <QImage>

#include <string>

// Windows BMP files: written as 24-bit BITMAPINFOHEADER pictures, bottom-up, which every
// reader takes; read in the common uncompressed and run-length forms, after the headers
// have been checked against the file's size and the picture against a size cap.
void WriteBmpFile(const std::string& path, const QImage& image); // raises EInOutError
QImage ReadBmpFile(const std::string& path);                     // raises EInOutError, or Exception for a bad picture
