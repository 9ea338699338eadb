#pragma once

#include "platform/TraceReader.h"

#include <QByteArray>
#include <QString>
#include <map>
#include <optional>
#include <vector>

namespace ps::vprinter {

// A recording turned into what a printer that answers from it expects to be sent, and what it
// answers (docs/trace-format.md, "Replaying a recording").
//
// The requests of each channel are taken apart into steps as the printer's parser takes its
// byte stream apart: frames and runs of print data. The replies recorded after a request, up
// to the next request of its channel, belong to the request's last step, each piece with its
// time after the request.
struct ReplayReply {
    int64_t afterMs = 0;
    QByteArray bytes;
};

struct ReplayStep {
    int line = 0;      // the line of the request in the recording
    bool frame = true; // a frame, or print data
    QByteArray bytes;
    // Bytes that differ from run to run by design (the model query's challenge, the clock's
    // new time): any frame of its class matches, and the printer model answers it.
    bool byModel = false;
    std::vector<ReplayReply> replies;
};

// A print job, as a recording holds it: its length and hash, and its bytes when the run was
// recorded with them (--trace-jobs).
struct ReplayJob {
    int line = 0;
    qint64 length = 0;
    QByteArray sha256; // lower-case hex
    QByteArray bytes;  // empty when only the length and hash were recorded
};

class ReplayScript {
public:
    // source names the recording in reports (its file).
    static ReplayScript fromRecording(const trace::Recording& recording, const QString& source);

    QString source;
    // The name the recorded printer gave to the model query; empty when the recording holds
    // none.
    QString modelName;
    std::vector<ReplayJob> jobs;

    // The steps of a channel's requests in order; without a channel, those of all byte
    // channels in the order they were sent (a printer served over TCP does not know which
    // channel the program used).
    const std::vector<ReplayStep>& steps(std::optional<trace::Channel> channel) const;
    // The channels that hold requests.
    std::vector<trace::Channel> channels() const;

private:
    std::map<trace::Channel, std::vector<ReplayStep>> m_steps;
    std::vector<ReplayStep> m_anyChannel;
};

// Whether a frame of this class is answered by the printer model instead of byte for byte.
bool answeredByModel(QByteArrayView frame);

} // namespace ps::vprinter
