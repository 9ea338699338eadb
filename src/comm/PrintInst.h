#pragma once

#include "platform/Result.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

namespace ps {

// A growable byte buffer with a current position, written the way a memory stream is: bytes
// go in at the position, over what is there and on past the end, and the position moves on.
class MemoryStream {
public:
    const QByteArray& bytes() const { return m_bytes; }
    qsizetype size() const { return m_bytes.size(); }
    qsizetype position() const { return m_position; }
    // Moves the position, kept between 0 and the size.
    void seek(qsizetype position);
    // Empties the stream; the position goes back to 0.
    void clear();
    void write(QByteArrayView bytes);

private:
    QByteArray m_bytes;
    qsizetype m_position = 0;
};

// Builds command frames from hex instruction texts.
class TPrintInstInk {
public:
    // Writes 1B 1D 1E, the instruction's bytes and 1B 1D 1F at the stream's position, after
    // emptying the stream when CleanBuf is set. Blanks in InstContext are dropped and the rest
    // read in pairs of hex digits; an odd last character is ignored. A pair that is not hex
    // fails before anything is written, so the stream is left as it was.
    static Status VTManagerInst(MemoryStream& st, const QString& InstContext, bool CleanBuf);
};

// The program's one instruction stream, shared by the dialogs that build frames with
// TPrintInstInk. Created on first use, it lives as long as the program. It belongs to the
// user-interface thread and is not locked.
MemoryStream& SharedInstructionStream();

} // namespace ps
