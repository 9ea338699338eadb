#pragma once

#include <QByteArray>
#include <cstdint>
#include <deque>

namespace ps::vprinter {

// The bytes a printer has on its way back to the program, each piece readable from a given
// time on, in order.
class ReplyQueue {
public:
    struct Timing {
        int64_t latencyMs = 0;
        int chunkBytes = 0;  // > 0: pieces of this size, one per intervalMs
        int64_t intervalMs = 0;
    };

    // Queues a reply that becomes readable latencyMs after nowMs. thenSend is queued as a
    // reply of its own once the program has read this one whole.
    void push(const QByteArray& bytes, const QByteArray& thenSend, int64_t nowMs,
              const Timing& timing);
    // Readable bytes at nowMs, at most maxBytes, consumed.
    QByteArray read(int maxBytes, int64_t nowMs, const Timing& timing);
    int64_t nextReadableAtMs() const;
    void clear() { m_pieces.clear(); }

private:
    struct Piece {
        QByteArray bytes;
        qsizetype pos = 0;
        int64_t readableAtMs = 0;
        QByteArray thenSend;
    };
    std::deque<Piece> m_pieces;
};

} // namespace ps::vprinter
