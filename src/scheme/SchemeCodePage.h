#pragma once

#include <QByteArray>

namespace ps {

// Drivers ship schemes written for Windows, in the code page of their language. A scheme
// without byte-order mark that is not valid UTF-8 is read in the code page that
// PRINTER_SETTINGS_SCHEME_CODEPAGE names (a name such as GB18030, Big5, Shift_JIS or
// windows-1252), or, when that is unset or unknown to the converter, in the code page of the
// user's language.
QByteArray schemeCodePage();

} // namespace ps
