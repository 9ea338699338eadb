#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <vector>

namespace ps::vprinter {

// Splits the byte stream a printer receives into command frames (head 1B 1D 1E, class,
// parameters, tail 1B 1D 1F) and print data. A frame may come in several writes; the bytes of
// an unfinished frame are held until its tail arrives. Print data between frames comes out as
// one piece per write.
class FrameParser {
public:
    // A frame longer than this is not one: its head is print data after all. Bounds what is
    // held between writes.
    static constexpr qsizetype kMaxFrameBytes = 1024;

    struct Piece {
        enum Kind { Frame, RawData } kind;
        QByteArray bytes;  // a frame with its head and tail
    };

    // The frames and print data completed by these bytes, in stream order.
    std::vector<Piece> feed(QByteArrayView bytes);
    // Bytes held for a frame (or a frame head) not finished yet.
    const QByteArray& pending() const { return m_pending; }

private:
    QByteArray m_pending;
};

} // namespace ps::vprinter
