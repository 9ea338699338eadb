/*
 * Runs one command exchange with a USB printer. SetParameters prepares the bytes, Execute opens
 * the port, drains, writes and reads in that order, and finish publishes the outcome to the
 * caller's record; GetData then copies the reply out of m_Buf. m_nRet is shared by these steps: it
 * holds the count written during the write and the count received after it. A process-wide
 * deadline, set through TaskDeadline, can shorten the reading of each exchange.
 */
#include "ThreadRWPrinter.h"

#include "CommandFrames.h"
#include "PrinterStateRecord.h"
#include "Vtpcomm.h"
#include "platform/LastError.h"
#include "platform/Platform.h"

#include <atomic>
#include <cstring>

namespace ps {

namespace {

// 0: no task deadline. Set by the user-interface thread, read by the exchange's thread.
std::atomic<int64_t> g_taskDeadlineMs{0};

} // namespace

// At least 1, because a stored 0 means that there is no deadline. The value is shared, so only one
// object should exist at a time: the destructor clears it whoever set it.
TRWPrinter::TaskDeadline::TaskDeadline(int64_t monotonicMs) : m_at(qMax<int64_t>(1, monotonicMs))
{
    g_taskDeadlineMs.store(m_at);
}

TRWPrinter::TaskDeadline::~TaskDeadline()
{
    g_taskDeadlineMs.store(0);
}

bool TRWPrinter::TaskDeadline::passed() const
{
    return Platform::clock().monotonicMs() >= m_at;
}

TRWPrinter::TRWPrinter(RWPrinterRecord record)
    : m_record(std::move(record)), m_Buf(kBufferSize, Qt::Uninitialized)
{
}

void TRWPrinter::SetParameters(int32_t iUSBPrinter, const QString& strWriteHex, bool bReadData,
                               int32_t iTimeOut, int32_t iLeastByte, bool bResetFirst,
                               uint32_t dwReadWait, uint32_t dwReadData)
{
    m_iUSBPrinter = iUSBPrinter;
    m_strWriteHex = strWriteHex;
    m_bReadData = bReadData;
    m_iTimeOut = iTimeOut;
    m_iLeastByte = iLeastByte;
    m_bResetFirst = bResetFirst;
    // A reset-first exchange does not stop at a frame tail; see the whole test in Execute.
    m_bMultiReadRetry = bResetFirst;
    m_dwReadWait = dwReadWait;
    // Capped so that no read can run past m_Buf.
    m_dwReadData = qMin<uint32_t>(dwReadData, kBufferSize);
    m_pBuf = HexStrToBytesZeroFilled(strWriteHex);
}

void TRWPrinter::Execute()
{
    m_bResult = false;
    m_bOpenFailed = false;
    m_nRet = 0;
    int32_t readCount =
        m_record.stateFile.isEmpty() ? 0 : PrinterStateRecord::count(m_record.stateFile);
    if (m_record.lastOutcome)
        *m_record.lastOutcome = true;

    Clock& clock = Platform::clock();
    const VTPCOMM::Handle handle = VTPCOMM::OpenPrinterUSBPort(m_iUSBPrinter + 1);
    if (handle == -1) {
        m_bOpenFailed = true;
        // Published before finish, which takes the count from there to decide on the switch to
        // unconfirmed reads.
        if (m_record.readCount)
            *m_record.readCount = readCount;
        finish(false, false);
        return;
    }

    bool outcome = false;
    [&] {
        // Stale input is read and dropped, so that it is not taken for the reply. The time-outs
        // add up to 5 * 10 + 20 = 70 ms, followed by a 20 ms pause.
        if (m_bResetFirst) {
            VTPCOMM::CancelIo(handle);
            for (int i = 0; i < 5; ++i)
                VTPCOMM::ReadPort(handle, m_Buf.data(), kBufferSize - 1, 10);
            VTPCOMM::ReadPort(handle, m_Buf.data(), kBufferSize - 1, 20);
            clock.sleepMs(20);
        }
        if (!m_pBuf.isEmpty()) {
            m_nRet = VTPCOMM::WritePort(handle, m_pBuf.constData(), int32_t(m_pBuf.size()), 2000);
            // On a short write m_nRet keeps the count written, which Received then returns.
            if (m_nRet != m_pBuf.size())
                return;
        }
        m_nRet = 0;
        if (!m_bReadData) {
            outcome = true;
            return;
        }
        // Counted before the read, so an exchange whose read fails is included.
        ++readCount;
        clock.sleepMs(m_dwReadWait);
        // The test after the read looks only at the error code, so one left from an earlier call
        // would fail a good read.
        SetLastError(kErrorSuccess);
        m_nRet = VTPCOMM::ReadPort(handle, m_Buf.data(), int32_t(m_dwReadData), m_iTimeOut);
        m_iLastRead = m_nRet;
        // Here a time-out also fails the exchange, even if some bytes arrived; only the
        // continuation reads below take it as silence.
        if (GetLastError() != kErrorSuccess)
            return;
        // A reply may come in pieces: read on while they keep coming.
        int64_t limit = clock.monotonicMs() + kContinuationLimitMs;
        // The earlier end wins: at clock time 10000 the limit is 70000, and a task deadline of
        // 25000 brings it down to 25000.
        if (const int64_t task = g_taskDeadlineMs.load(); task > 0)
            limit = qMin(limit, task);
        int64_t lastByteAt = clock.monotonicMs();
        auto whole = [&] {
            if (m_replyComplete)
                return m_replyComplete(QByteArrayView(m_Buf.constData(), m_nRet));
            // Reset-first reads until the printer is silent; others end with a whole reply.
            return !m_bMultiReadRetry && m_nRet >= 3 &&
                   QByteArrayView(m_Buf.constData() + m_nRet - 3, 3) ==
                       QByteArrayView(kFrameTail, 3);
        };
        // An empty first read is not continued. With 512 bytes wanted and 200 received, the next
        // read has room for 312.
        while (m_nRet > 0 && m_nRet < qMin<int32_t>(int32_t(m_dwReadData), kBufferSize) &&
               !whole() && clock.monotonicMs() < limit &&
               clock.monotonicMs() - lastByteAt < kIdleLimitMs) {
            SetLastError(kErrorSuccess);
            const int32_t room = qMin<int32_t>(int32_t(m_dwReadData), kBufferSize) - m_nRet;
            const int32_t n =
                VTPCOMM::ReadPort(handle, m_Buf.data() + m_nRet, room, kContinuationReadMs);
            // The bounds keep a negative result from shrinking the reply and a too large one from
            // pushing m_nRet past the buffer.
            m_nRet += qBound(0, n, room);
            const uint32_t error = GetLastError();
            if (n > 0) {
                m_iLastRead = n;
                lastByteAt = clock.monotonicMs();
            }
            // A time-out is silence; any other error ends the reply.
            if (error != kErrorSuccess && error != kErrorTimeout)
                break;
            // A read that returns at once with nothing and no error would otherwise make this loop
            // spin.
            if (n <= 0 && error == kErrorSuccess)
                clock.sleepMs(kContinuationReadMs);
        }
        // With a minimum of 0 an empty reply succeeds.
        outcome = m_nRet >= m_iLeastByte;
    }();

    if (m_record.readCount)
        *m_record.readCount = readCount;
    finish(outcome, true);
    VTPCOMM::CloseUSBPort(handle);
}

void TRWPrinter::finish(bool outcome, bool record)
{
    m_strWriteHex.clear();
    m_bResult = outcome;
    if (record && !m_record.stateFile.isEmpty()) {
        const int32_t count = m_record.readCount ? *m_record.readCount : 0;
        PrinterStateRecord::store(m_record.stateFile, count, outcome);
    }
    if (m_record.lastOutcome)
        *m_record.lastOutcome = outcome;
    const int32_t count = m_record.readCount ? *m_record.readCount : 0;
    // The count includes this exchange's own read, so a very first read that fails (0 becomes 1)
    // already triggers the switch, while a failed open at count 0 does not.
    if (!outcome && m_record.readOnLastFail == 0 && count >= 1 && m_record.disableReadConfirmation)
        m_record.disableReadConfirmation();
}

bool TRWPrinter::GetData(char* dest, int32_t highestIndex, bool findPrefix, int32_t& count) const
{
    const QByteArrayView received(m_Buf.constData(), qBound(0, m_nRet, kBufferSize));
    // highestIndex is the last valid index, so 99 admits 100 bytes. The whole reply is measured,
    // including bytes before the frame head that would be skipped.
    if (received.size() > qsizetype(highestIndex) + 1) {
        count = 0;
        return false;
    }
    qsizetype from = 0;
    if (findPrefix) {
        from = received.indexOf(QByteArrayView(kFrameHead, 3));
        if (from < 0)
            return false;
    }
    // With 12 bytes received and the head at index 2, 10 bytes are copied.
    count = int32_t(received.size() - from);
    std::memcpy(dest, received.data() + from, size_t(count));
    return true;
}

} // namespace ps
