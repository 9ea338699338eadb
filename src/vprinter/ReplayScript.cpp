#include "ReplayScript.h"

#include "FrameParser.h"

#include <QRegularExpression>

namespace ps::vprinter {

namespace {

// Takes a channel's requests apart with the parser the printer uses, and hangs each reply on
// the last step of the request before it.
class StepBuilder {
public:
    explicit StepBuilder(std::vector<ReplayStep>& steps) : m_steps(steps) {}

    void request(const trace::Record& record)
    {
        m_requestMs = record.ms;
        m_lastStep = -1;
        for (FrameParser::Piece& piece : m_parser.feed(record.bytes)) {
            const bool frame = piece.kind == FrameParser::Piece::Frame;
            const bool byModel = frame && answeredByModel(piece.bytes);
            m_steps.push_back({record.line, frame, std::move(piece.bytes), byModel, {}});
            m_lastStep = qsizetype(m_steps.size()) - 1;
        }
    }
    // A reply before any request (a port drained at the start), or to a request that held no
    // whole step, answers nothing that can be matched.
    void reply(const trace::Record& record)
    {
        if (m_lastStep >= 0 && !record.bytes.isEmpty())
            m_steps[size_t(m_lastStep)].replies.push_back({record.ms - m_requestMs, record.bytes});
    }

private:
    std::vector<ReplayStep>& m_steps;
    FrameParser m_parser;
    int64_t m_requestMs = 0;
    qsizetype m_lastStep = -1;
};

// The model name in a model query's reply: head, 04 0F, four CRC bytes, 00 00, N, N bytes.
QString modelNameIn(const QByteArray& reply)
{
    constexpr qsizetype kNameAt = 12;
    if (reply.size() <= kNameAt || !reply.startsWith(QByteArrayView("\x1B\x1D\x1E\x04\x0F", 5)))
        return {};
    const qsizetype length = uint8_t(reply[kNameAt - 1]);
    if (kNameAt + length > reply.size())
        return {};
    return QString::fromUtf8(reply.mid(kNameAt, length));
}

std::optional<ReplayJob> jobOf(const trace::Record& record)
{
    static const QRegularExpression form(
        QStringLiteral("length=(\\d{1,15}) sha256=([0-9a-f]{64})$"));
    const QRegularExpressionMatch match = form.match(record.text);
    if (!match.hasMatch())
        return std::nullopt;
    return ReplayJob{record.line, match.captured(1).toLongLong(), match.captured(2).toLatin1(),
                     record.bytes};
}

} // namespace

bool answeredByModel(QByteArrayView frame)
{
    // Head, then the class: the model query (04 0F) carries a random challenge, the clock's set
    // frame (10 35 04) the machine's time.
    const auto at = [&](qsizetype i) { return i < frame.size() ? uint8_t(frame[i]) : 0xFF; };
    return (at(3) == 0x04 && at(4) == 0x0F) || (at(3) == 0x10 && at(4) == 0x35 && at(5) == 0x04);
}

ReplayScript ReplayScript::fromRecording(const trace::Recording& recording, const QString& source)
{
    ReplayScript script;
    script.source = source;
    std::map<trace::Channel, StepBuilder> builders;
    std::map<trace::Channel, StepBuilder> anyBuilders; // one parser per channel, one list
    for (const trace::Record& record : recording.records) {
        if (record.channel == trace::Channel::RawJob &&
            record.direction == trace::Direction::ToPrinter) {
            if (const auto job = jobOf(record))
                script.jobs.push_back(*job);
            continue;
        }
        if (!record.carriesBytes())
            continue;
        StepBuilder& own =
            builders.try_emplace(record.channel, script.m_steps[record.channel]).first->second;
        StepBuilder& any =
            anyBuilders.try_emplace(record.channel, script.m_anyChannel).first->second;
        if (record.direction == trace::Direction::ToPrinter) {
            own.request(record);
            any.request(record);
        } else {
            own.reply(record);
            any.reply(record);
        }
    }
    for (const ReplayStep& step : script.m_anyChannel) {
        if (step.byModel && !step.replies.empty()) {
            QByteArray reply;
            for (const ReplayReply& piece : step.replies)
                reply += piece.bytes;
            script.modelName = modelNameIn(reply);
            break;
        }
    }
    return script;
}

const std::vector<ReplayStep>& ReplayScript::steps(std::optional<trace::Channel> channel) const
{
    static const std::vector<ReplayStep> none;
    if (!channel)
        return m_anyChannel;
    const auto it = m_steps.find(*channel);
    return it == m_steps.end() ? none : it->second;
}

std::vector<trace::Channel> ReplayScript::channels() const
{
    std::vector<trace::Channel> held;
    for (const auto& [channel, steps] : m_steps)
        if (!steps.empty())
            held.push_back(channel);
    return held;
}

} // namespace ps::vprinter
