/*
 * Compares what a printer is sent with a recording and hands back the recorded replies. take
 * follows each channel's steps with a cursor of its own, and takeJob follows the print jobs with a
 * separate index; both move on only after a match. What does not match is noted through differ,
 * and the position stays, so the expected step can still be met later. report combines the noted
 * differences with what the cursors and the job index have not reached, so it gives the full
 * picture only after the run.
 */
#include "Replayer.h"

#include <QCryptographicHash>

namespace ps::vprinter {

namespace {

// A report shows the start of what was sent; a page of print data would drown it.
constexpr qsizetype kShownBytes = 24;
constexpr int kShownDifferences = 20;

QString shown(QByteArrayView bytes)
{
    QString text = QString::fromLatin1(
        bytes.first(qMin(bytes.size(), kShownBytes)).toByteArray().toHex(' ').toUpper());
    if (bytes.size() > kShownBytes)
        text += QStringLiteral(" ... (%1 bytes)").arg(bytes.size());
    return text;
}

// The key -1 stands for the list of all byte channels together; report looks for it to tell which
// lists to check.
int keyOf(std::optional<trace::Channel> channel)
{
    return channel ? int(*channel) : -1;
}

QString channelText(std::optional<trace::Channel> channel)
{
    return channel ? QString::fromLatin1(trace::channelName(*channel))
                   : QStringLiteral("any channel");
}

} // namespace

Replayer::Replayer(std::shared_ptr<const ReplayScript> script) : m_script(std::move(script)) {}

Replayer::Answer Replayer::take(std::optional<trace::Channel> channel, bool frame,
                                QByteArrayView bytes, int64_t nowMs)
{
    const std::vector<ReplayStep>& steps = m_script->steps(channel);
    Cursor& cursor = m_cursors[keyOf(channel)];
    const int expected = cursor.step < steps.size() ? steps[cursor.step].line : 0;
    Answer answer;
    if (frame) {
        // A frame that arrives while a recorded run of print data is only partly sent also
        // differs, because the cursor still points at that run.
        if (cursor.step < steps.size() && steps[cursor.step].frame) {
            const ReplayStep& step = steps[cursor.step];
            // The first six bytes cover the head and the class, so a clock frame cannot stand in
            // for a model query. In a model query the sixth byte already follows the class and
            // must agree too; bytes after it may differ.
            const bool byModel =
                step.byModel && answeredByModel(bytes) &&
                bytes.first(qMin<qsizetype>(6, bytes.size())) ==
                    QByteArrayView(step.bytes).first(qMin<qsizetype>(6, step.bytes.size()));
            if (bytes == step.bytes || byModel) {
                ++cursor.step;
                ++m_answered;
                answer.kind = step.byModel ? Answer::ByModel : Answer::Recorded;
                answer.replies = step.replies;
                return answer;
            }
        }
        // The cursor stays. With A, B, C recorded, sending X, A, B, C gives one difference, but
        // leaving out A makes B and C both differ, as A is still expected.
        differ(channel, QStringLiteral("the frame %1").arg(shown(bytes)), nowMs, expected);
        return answer;
    }
    // Print data comes in runs that need not be cut where the recorded ones were: it is
    // compared as a stream, across the recorded runs that follow each other.
    Cursor at = cursor;
    // Works on a copy of the cursor, so a run that differs halfway moves nothing. With recorded
    // runs of 10 and 6 bytes, sending 4 and then 12 matches: the first stops at offset 4, the
    // second takes the other 6 and then all of the next run.
    for (qsizetype pos = 0; pos < bytes.size();) {
        if (at.step >= steps.size() || steps[at.step].frame) {
            differ(channel, QStringLiteral("print data %1").arg(shown(bytes)), nowMs, expected);
            return {};
        }
        const ReplayStep& step = steps[at.step];
        const qsizetype n = qMin(step.bytes.size() - at.offset, bytes.size() - pos);
        if (bytes.sliced(pos, n) != QByteArrayView(step.bytes).sliced(at.offset, n)) {
            differ(channel, QStringLiteral("print data %1").arg(shown(bytes)), nowMs, expected);
            return {};
        }
        pos += n;
        at.offset += n;
        // Replies are due once the last byte of their recorded run has come. A run sent in one
        // piece across several recorded ones collects the replies of each in order; one that ends
        // inside a recorded run gets none for it yet.
        if (at.offset == step.bytes.size()) {
            answer.replies.insert(answer.replies.end(), step.replies.begin(), step.replies.end());
            ++at.step;
            at.offset = 0;
        }
    }
    cursor = at;
    // Counts runs as they were sent, not the recorded steps they cover.
    ++m_answered;
    answer.kind = Answer::Recorded;
    return answer;
}

bool Replayer::takeJob(QByteArrayView job, int64_t nowMs)
{
    const QByteArray hash = QCryptographicHash::hash(job, QCryptographicHash::Sha256).toHex();
    // Jobs have to come in the recorded order. The hash is compared as lower-case hex, the form
    // toHex gives and the script holds.
    if (m_jobs < m_script->jobs.size() && m_script->jobs[m_jobs].length == job.size() &&
        m_script->jobs[m_jobs].sha256 == hash) {
        ++m_jobs;
        ++m_answered;
        return true;
    }
    QString what = QStringLiteral("a print job of %1 bytes (sha256 %2)")
                       .arg(job.size())
                       .arg(QString::fromLatin1(hash));
    // A job recorded with its bytes shows where this one went another way.
    if (m_jobs < m_script->jobs.size() && !m_script->jobs[m_jobs].bytes.isEmpty()) {
        const QByteArrayView recorded(m_script->jobs[m_jobs].bytes);
        const qsizetype common = qMin(recorded.size(), job.size());
        qsizetype at = 0;
        // When one job is the start of the other, this stops at the shorter length: 80 equal bytes
        // of a recorded 100 report offset 80.
        while (at < common && recorded[at] == job[at])
            ++at;
        what += QStringLiteral(" that differs from the recorded job at offset %1").arg(at);
    }
    differ(trace::Channel::RawJob, what, nowMs,
           m_jobs < m_script->jobs.size() ? m_script->jobs[m_jobs].line : 0);
    return false;
}

void Replayer::differ(std::optional<trace::Channel> channel, const QString& what, int64_t nowMs,
                      int expectedLine)
{
    m_differences.push_back({nowMs, channel, what, expectedLine});
}

QStringList Replayer::report() const
{
    QStringList lines;
    for (size_t i = 0; i < m_differences.size() && i < size_t(kShownDifferences); ++i) {
        const Difference& d = m_differences[i];
        // The last three texts go in with a single arg call, which fills them together, so a
        // percent sign in one is not taken for a place marker.
        lines.append(QStringLiteral("at %1 ms the printer was sent %2 (%3), which the recording "
                                    "does not hold; %4")
                         .arg(d.atMs)
                         .arg(d.what, channelText(d.channel),
                              d.expectedLine > 0
                                  ? QStringLiteral("it expected line %1").arg(d.expectedLine)
                                  : QStringLiteral("it holds nothing more")));
    }
    if (m_differences.size() > size_t(kShownDifferences))
        lines.append(QStringLiteral("and %1 differences more")
                         .arg(m_differences.size() - size_t(kShownDifferences)));
    // What was not reached: the channels the printer was spoken to on, or, when it was served
    // over TCP, the byte channels together.
    std::vector<std::optional<trace::Channel>> channels;
    // The combined list holds the same requests as the channel lists, so checking both would count
    // them twice.
    if (m_cursors.count(-1))
        channels.push_back(std::nullopt);
    else
        for (const trace::Channel channel : m_script->channels())
            channels.push_back(channel);
    int notSent = 0;
    for (const auto& channel : channels) {
        const std::vector<ReplayStep>& steps = m_script->steps(channel);
        const auto it = m_cursors.find(keyOf(channel));
        // A channel without a cursor was not used at all, so its whole list counts as not sent. A
        // run of print data sent only in part counts as not reached as well.
        const size_t reached = it == m_cursors.end() ? 0 : it->second.step;
        if (reached < steps.size()) {
            notSent += int(steps.size() - reached);
            lines.append(QStringLiteral("the printer was not sent the recorded requests from "
                                        "line %1 on (%2)")
                             .arg(steps[reached].line)
                             .arg(channelText(channel)));
        }
    }
    if (m_jobs < m_script->jobs.size()) {
        notSent += int(m_script->jobs.size() - m_jobs);
        lines.append(QStringLiteral("the printer was not sent the print job of line %1")
                         .arg(m_script->jobs[m_jobs].line));
    }
    // A wrong request in place of the last recorded one counts twice: once as a difference and
    // once as a step not sent.
    const int total = int(m_differences.size()) + notSent;
    lines.append(QStringLiteral("replay of %1: %2 answered from the recording, %3")
                     .arg(m_script->source)
                     .arg(m_answered)
                     .arg(total == 0 ? QStringLiteral("no differences")
                                     : QStringLiteral("%1 difference(s)").arg(total)));
    return lines;
}

} // namespace ps::vprinter
