#include "FrameParser.h"

#include <algorithm>
#include <utility>

namespace ps::vprinter {

namespace {

constexpr QByteArrayView kHead("\x1B\x1D\x1E", 3);
constexpr QByteArrayView kTail("\x1B\x1D\x1F", 3);

// How many bytes at the end of text could be the start of a frame head (1B or 1B 1D).
qsizetype partialHeadAtEnd(QByteArrayView text)
{
    for (qsizetype keep = std::min<qsizetype>(2, text.size()); keep > 0; --keep) {
        if (text.last(keep) == kHead.first(keep))
            return keep;
    }
    return 0;
}

} // namespace

std::vector<FrameParser::Piece> FrameParser::feed(QByteArrayView bytes)
{
    const QByteArray buffer = m_pending + bytes.toByteArray();
    const QByteArrayView text(buffer);
    m_pending.clear();

    std::vector<Piece> out;
    QByteArray raw;
    auto flushRaw = [&] {
        if (!raw.isEmpty())
            out.push_back({Piece::RawData, std::exchange(raw, {})});
    };

    qsizetype pos = 0;
    const qsizetype size = text.size();
    while (pos < size) {
        const qsizetype head = text.indexOf(kHead, pos);
        if (head < 0) {
            const qsizetype keep = partialHeadAtEnd(text.sliced(pos));
            raw += text.sliced(pos, size - pos - keep);
            m_pending = text.last(keep).toByteArray();
            break;
        }
        raw += text.sliced(pos, head - pos);

        // The tail is looked for only as far as a frame can reach.
        const qsizetype bodyStart = head + kHead.size();
        const QByteArrayView window =
            text.sliced(bodyStart, std::min(size - bodyStart, kMaxFrameBytes - kHead.size()));
        const qsizetype tailAt = window.indexOf(kTail);
        const qsizetype nextHeadAt = window.indexOf(kHead);
        if (nextHeadAt >= 0 && (tailAt < 0 || nextHeadAt < tailAt)) {
            // A frame cut short by the next head: what came of it is stray bytes.
            raw += text.sliced(head, kHead.size() + nextHeadAt);
            pos = bodyStart + nextHeadAt;
            continue;
        }
        if (tailAt < 0) {
            if (size - head < kMaxFrameBytes) {
                m_pending = text.sliced(head).toByteArray();
                break;
            }
            // No tail within reach: the head was print data.
            raw += kHead;
            pos = bodyStart;
            continue;
        }
        const qsizetype end = bodyStart + tailAt + kTail.size();
        flushRaw();
        out.push_back({Piece::Frame, text.sliced(head, end - head).toByteArray()});
        pos = end;
    }
    flushRaw();
    return out;
}

} // namespace ps::vprinter
