#pragma once

#include "ReplayScript.h"

#include <QStringList>
#include <map>
#include <memory>

namespace ps::vprinter {

// Matches what a printer is sent to the recording it answers from: each frame or run of
// print data to the next step of its channel. What the recording does not hold gets no reply
// and is kept as a difference for the report at the end.
class Replayer {
public:
    explicit Replayer(std::shared_ptr<const ReplayScript> script);

    struct Answer {
        enum Kind { Recorded, ByModel, NotHeld } kind = NotHeld;
        std::vector<ReplayReply> replies; // Recorded: what to send back, in order
    };
    // One frame or run of print data received on a channel (nothing: over TCP, any byte
    // channel's) at nowMs.
    Answer take(std::optional<trace::Channel> channel, bool frame, QByteArrayView bytes,
                int64_t nowMs);
    // A print job from the spooler, matched by its length and hash.
    bool takeJob(QByteArrayView job, int64_t nowMs);

    // The differences so far and what the recording still holds that was not sent, then a
    // line that sums it up.
    QStringList report() const;
    int differences() const { return int(m_differences.size()); }

private:
    struct Cursor {
        size_t step = 0;
        qsizetype offset = 0; // into a run of print data taken in part
    };
    struct Difference {
        int64_t atMs;
        std::optional<trace::Channel> channel;
        QString what;
        int expectedLine; // 0: the recording held nothing more
    };
    void differ(std::optional<trace::Channel> channel, const QString& what, int64_t nowMs,
                int expectedLine);

    std::shared_ptr<const ReplayScript> m_script;
    std::map<int, Cursor> m_cursors; // by channel; -1 for any channel
    size_t m_jobs = 0;
    int m_answered = 0;
    std::vector<Difference> m_differences;
};

} // namespace ps::vprinter
