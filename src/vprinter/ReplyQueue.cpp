/*
 * Cuts replies into timed pieces and hands them out strictly in queue order. push gives each piece
 * the time from which it can be read; read looks only at the front piece, so a late piece holds
 * back those behind it. Follow-on data waits in the last piece of its reply until read has used
 * that piece up.
 */
#include "ReplyQueue.h"

#include <algorithm>

namespace ps::vprinter {

void ReplyQueue::push(const QByteArray& bytes, const QByteArray& thenSend, int64_t nowMs,
                      const Timing& timing)
{
    // With no piece to carry it, thenSend is queued at once as the reply.
    if (bytes.isEmpty()) {
        if (!thenSend.isEmpty())
            push(thenSend, {}, nowMs, timing);
        return;
    }
    const int64_t start = nowMs + std::max<int64_t>(0, timing.latencyMs);
    const qsizetype step = timing.chunkBytes > 0 ? timing.chunkBytes : bytes.size();
    int64_t at = start;
    // 10 bytes with chunkBytes 4, latency 20 and interval 5 give pieces of 4, 4 and 2 bytes,
    // readable at nowMs + 20, 25 and 30.
    for (qsizetype pos = 0; pos < bytes.size(); pos += step) {
        m_pieces.push_back({bytes.mid(pos, step), 0, at, {}});
        at += std::max<int64_t>(0, timing.intervalMs);
    }
    m_pieces.back().thenSend = thenSend;
}

QByteArray ReplyQueue::read(int maxBytes, int64_t nowMs, const Timing& timing)
{
    QByteArray out;
    while (out.size() < maxBytes && !m_pieces.empty() && m_pieces.front().readableAtMs <= nowMs) {
        Piece& piece = m_pieces.front();
        const qsizetype take = std::min<qsizetype>(maxBytes - out.size(), piece.bytes.size() - piece.pos);
        out += QByteArrayView(piece.bytes).sliced(piece.pos, take);
        piece.pos += take;
        if (piece.pos < piece.bytes.size())
            break;
        // Moved out before pop_front destroys the piece that holds it.
        const QByteArray thenSend = std::move(piece.thenSend);
        m_pieces.pop_front();
        if (!thenSend.isEmpty()) {
            // The follow-on transfer starts when the first one has been read, after the
            // printer's latency, and never joins the same read.
            ReplyQueue rest;
            rest.push(thenSend, {}, nowMs, timing);
            // It goes ahead of replies queued after this one.
            m_pieces.insert(m_pieces.begin(), rest.m_pieces.begin(), rest.m_pieces.end());
            break;
        }
    }
    return out;
}

int64_t ReplyQueue::nextReadableAtMs() const
{
    return m_pieces.empty() ? -1 : m_pieces.front().readableAtMs;
}

} // namespace ps::vprinter
