#pragma once
// Text across the program's edge: Qt's strings on one side, Windows-1252 bytes on the other.

#include <string>

#include <QString>

namespace quorvane {

// A character with no form in the code page becomes "?".
std::string AnsiFromQString(const QString& Text);
QString QStringFromAnsi(const std::string& Text);

// File paths stay in the file system's own encoding.
std::string PathFromQString(const QString& Path);
QString QStringFromPath(const std::string& Path);

}  // namespace quorvane
