#pragma once

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <QByteArrayView>
#include <functional>

namespace ps {

// What an exchange records beyond its bytes: the count of reads and the outcome, in the
// process and in the printer state file, and the switch to reads without confirmation.
struct RWPrinterRecord {
    QString stateFile;          // the printer state file ("ReadPrinter": "Count", "Last")
    int32_t* readCount = nullptr;
    bool* lastOutcome = nullptr;
    int32_t readOnLastFail = 1; // 0: a failed exchange after earlier reads switches ...
    std::function<void()> disableReadConfirmation; // ... reads without confirmation on
};

// One exchange with a USB printer through the vendor library, run where its caller runs it (the
// run's exchange thread, or the caller's own in a run without windows): optionally drain stale
// input, write the command, optionally read the reply with a time-out and continuation reads
// while its pieces keep coming.
class TRWPrinter {
public:
    static constexpr int32_t kBufferSize = 32768;
    // Continuation reads end at the latest this long after the main read, so that a printer
    // that never falls silent cannot hold the program. A 32 KB menu sent in pieces of 512
    // bytes every 600 ms takes about 40 s.
    static constexpr int64_t kContinuationLimitMs = 60000;
    // Each continuation read waits this long ...
    static constexpr int32_t kContinuationReadMs = 100;
    // ... and the reply has ended when no byte came for this long.
    static constexpr int64_t kIdleLimitMs = 1000;

    explicit TRWPrinter(RWPrinterRecord record);

    // An end, on the platform clock, for every exchange of a task of several (a menu
    // download): continuation reads stop there as well. Cleared when the object goes.
    class TaskDeadline {
    public:
        explicit TaskDeadline(int64_t monotonicMs);
        ~TaskDeadline();
        TaskDeadline(const TaskDeadline&) = delete;
        TaskDeadline& operator=(const TaskDeadline&) = delete;
        bool passed() const;

    private:
        int64_t m_at;
    };

    // Stores the exchange. After the first piece of a reply, reading goes on while pieces keep
    // coming: until no byte came for kIdleLimitMs, the bytes wanted or the buffer are full,
    // or, without reset-first, the bytes so far end with the frame tail (a whole reply). The
    // hex text is read with blanks and tabs removed, a pair that is not hex giving a zero byte.
    void SetParameters(int32_t iUSBPrinter, const QString& strWriteHex, bool bReadData,
                       int32_t iTimeOut, int32_t iLeastByte, bool bResetFirst, uint32_t dwReadWait,
                       uint32_t dwReadData);

    // Tells when the bytes read so far are a whole reply, for replies whose end the frame tail
    // does not mark (and for reset-first reads, which otherwise go on until the printer is
    // silent): reading stops as soon as it holds.
    void SetReplyComplete(std::function<bool(QByteArrayView)> complete)
    {
        m_replyComplete = std::move(complete);
    }

    // The exchange itself.
    void Execute();

    // Copies the received bytes into dest (highestIndex + 1 bytes). False with count 0 when
    // they do not fit. With findPrefix, from the first frame head 1B 1D 1E on; false with the
    // count unchanged when there is none.
    bool GetData(char* dest, int32_t highestIndex, bool findPrefix, int32_t& count) const;

    bool Result() const { return m_bResult; }
    // The exchange failed because the printer's port did not open.
    bool OpenFailed() const { return m_bOpenFailed; }
    int32_t Received() const { return m_nRet; }
    int32_t LastRead() const { return m_iLastRead; }

private:
    // Ends the exchange; the state file is written only when the port had opened.
    void finish(bool outcome, bool record);

    RWPrinterRecord m_record;
    int32_t m_iUSBPrinter = -1;
    QString m_strWriteHex;
    int32_t m_iTimeOut = 0;
    int32_t m_iLeastByte = 0;
    int32_t m_iLastRead = 0;
    QByteArray m_Buf;
    QByteArray m_pBuf;
    int32_t m_nRet = 0;
    bool m_bReadData = false;
    bool m_bMultiReadRetry = false;
    uint32_t m_dwReadData = 0;
    bool m_bResult = false;
    bool m_bOpenFailed = false;
    std::function<bool(QByteArrayView)> m_replyComplete;
    bool m_bResetFirst = false;
    uint32_t m_dwReadWait = 0;
};

} // namespace ps
