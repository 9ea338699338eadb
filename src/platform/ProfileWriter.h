#pragma once

#include <QList>
#include <QString>

#include <utility>

namespace ps {

// Sets one key of an INI file the way the Windows profile functions write: the first entry of
// the key in the first section of that name is replaced, a missing key is added at the end of
// its section, a missing section at the end of the file, a missing file is created. The file
// keeps its encoding (UTF-16LE with byte-order mark, or UTF-8) and its other lines; lines end
// with CR LF. The file is replaced whole, never left half written. A value is written as one
// line: control characters in it become blanks. A link in the file's place is not followed.
bool WriteProfileString(const QString& path, const QString& section, const QString& key,
                        const QString& value);
// Several keys of one section in one rewrite of the file.
bool WriteProfileStrings(const QString& path, const QString& section,
                         const QList<std::pair<QString, QString>>& keyValues);

// Replaces a file's contents whole: a new file written beside it, then renamed over it, so that
// readers see the old or the new contents, never a part (see WriteFileAtomically). (No flush to
// disk: these are work files.)
bool ReplaceFileContents(const QString& path, const QByteArray& bytes);

} // namespace ps
