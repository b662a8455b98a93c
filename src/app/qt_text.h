// The one rule between the services' std::string and Qt's QString.
//
// Texts are UTF-8, but a byte that is no part of a valid UTF-8 sequence (a file
// written in an 8-bit code page) comes back byte for byte: see qt_text.cpp.
#pragma once

#include <QString>
#include <string>
#include <string_view>

QString ToQ(std::string_view text);
std::string FromQ(const QString& text);
