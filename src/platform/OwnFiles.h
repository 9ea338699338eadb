#pragma once

#include "Result.h"

#include <QByteArray>
#include <QString>

namespace ps {

// The program's work files live in folders of the user's own. On a machine with several users
// the temporary folder is shared: a folder someone else made, or a link planted in place of a
// file, must never decide what the program reads, writes or removes.

// The folder at path, made owner-only (0700) when missing. Refused when it is a link, not a
// folder, belongs to another user or is open to others (any group or other permission bit).
// Missing parent folders are made owner-only as well. Returns the path ending in "/".
Result<QString> OwnFolder(const QString& path);
// The same checks of a folder that exists, without making it: a folder to read from.
Status CheckOwnFolder(const QString& path);

// A file name without folders: not empty, not "." or "..", no "/", "\" or NUL.
bool IsPlainFileName(const QString& name);

// The whole contents of a regular file, at most maxBytes. With followLinks false a link in the
// file's place is refused (the program's own work files); a FIFO, device or folder is always
// refused instead of being waited on. The failure says why, without the path.
Result<QByteArray> ReadRegularFile(const QString& path, qint64 maxBytes, bool followLinks);

// Replaces a file's contents whole: a new temporary file (created exclusively, never through an
// existing name or link) is written beside it and renamed over it, so readers see the old or the
// new contents, never a part, and a link in the file's place is replaced, not followed.
Status WriteFileAtomically(const QString& path, const QByteArray& bytes);

// A file the user named (an exported snapshot): a device, FIFO or socket there, or behind a
// link there, is written into and never replaced (a FIFO nobody reads from is refused); a
// regular file is replaced whole as above, keeping its permission bits; a new one is the
// user's alone (0600).
Status WriteUserFile(const QString& path, const QByteArray& bytes);

// Opens a log file of the user's to append to (a transcript): created owner-only when missing;
// refused when it is a link, a FIFO, a device or another user's file. The open descriptor, which
// the caller closes.
Result<int> OpenOwnFileToAppend(const QString& path);

// Creates `path` new, never over an existing name or through a link, and writes the bytes into
// it (0600); on failure nothing stays. `existed` tells a name already taken apart, so that the
// caller can try another.
Status WriteNewFile(const QString& path, const QByteArray& bytes, bool* existed = nullptr);

} // namespace ps
