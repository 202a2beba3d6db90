#pragma once

#include <QCoreApplication>

#include <string>

// A text shown outside a widget class, in the user's language; the source text is the English one.
inline std::string Translated(const char* context, const char* source) {
  return QCoreApplication::translate(context, source).toStdString();
}

// The same for a widget's own text.
inline QString TranslatedText(const char* context, const char* source) {
  return QCoreApplication::translate(context, source);
}
