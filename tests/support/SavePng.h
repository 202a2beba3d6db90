#pragma once

#include <QImage>

#include <filesystem>
#include <string>

// Pictures that tests check are kept in the build folder for people to look at.
inline void SavePng(const QImage& image, const std::string& name) {
  const std::filesystem::path folder = QUINDRAL_PICTURES_DIR;
  std::filesystem::create_directories(folder);
  image.save(QString::fromStdString((folder / (name + ".png")).string()), "PNG");
}
