/*
 * Builds framed byte commands from hex texts and collects them in a growable in-memory stream.
 * VTManagerInst assembles the whole frame in a local array first, so a bad digit pair leaves the
 * stream untouched. SharedInstructionStream gives its callers one common stream, so a frame
 * written there without CleanBuf lands at the position left by the previous user.
 */
#include "PrintInst.h"

#include "CommandFrames.h"

#include <algorithm>
#include <cstring>

namespace ps {

void MemoryStream::seek(qsizetype position)
{
    m_position = std::clamp<qsizetype>(position, 0, m_bytes.size());
}

void MemoryStream::clear()
{
    m_bytes.clear();
    m_position = 0;
}

void MemoryStream::write(QByteArrayView bytes)
{
    if (bytes.isEmpty())
        return;
    const qsizetype end = m_position + bytes.size();
    // The stream only grows here: a write that ends inside the existing bytes leaves those behind
    // it in place.
    if (end > m_bytes.size())
        m_bytes.resize(end);
    std::memcpy(m_bytes.data() + m_position, bytes.data(), size_t(bytes.size()));
    m_position = end;
}

namespace {

int hexDigit(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9')
        return u - u'0';
    if (u >= u'A' && u <= u'F')
        return u - u'A' + 10;
    if (u >= u'a' && u <= u'f')
        return u - u'a' + 10;
    return -1;
}

} // namespace

Status TPrintInstInk::VTManagerInst(MemoryStream& st, const QString& InstContext, bool CleanBuf)
{
    QString text = InstContext;
    text.remove(u' ');
    QByteArray frame(kFrameHead, 3);
    for (qsizetype i = 0; i + 1 < text.size(); i += 2) {
        const int high = hexDigit(text[i]);
        const int low = hexDigit(text[i + 1]);
        if (high < 0 || low < 0)
            return fail(QStringLiteral("'%1' is not a valid hexadecimal byte").arg(text.mid(i, 2)));
        // For "4F" this is 4 * 16 + 15 = 79.
        frame.append(char(high * 16 + low));
    }
    frame.append(kFrameTail, 3);

    if (CleanBuf)
        st.clear();
    st.write(frame);
    return {};
}

MemoryStream& SharedInstructionStream()
{
    static MemoryStream stream;
    return stream;
}

} // namespace ps
