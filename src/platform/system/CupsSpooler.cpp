/*
 * Answers the program's spooler calls from a CUPS print server, translating queues, job states and
 * results into the values the Spooler interface uses. Calls about one printer begin with queue(),
 * which checks the name, asks the server and gives the details that the rest is worked out from.
 * Each request to the server gets its own connection, made by connectToServer, which loads the
 * client library first and limits how long the request may take. Printer data comes from a local
 * store, apart from one kind of value that is exchanged with the device. Port writes bypass the
 * server.
 */
#include "CupsSpooler.h"

#include "DriverStandIn.h"
#include "FdIo.h"
#include "SchemeLookup.h"
#include "SocketWatchdog.h"
#include "SystemLibraries.h"

#include "../LastError.h"
#include "../PrinterDataText.h"

#include <QRegularExpression>
#include <algorithm>
#include <atomic>
#include <memory>

#include <unistd.h>

namespace ps {

namespace {

constexpr int kConnectTimeoutMs = 5000;
constexpr double kReplyTimeoutSeconds = 15.0;
// Above the 15 seconds of silence the library allows, so a server that says nothing is given up by
// the library first. Atomic because it can be set while other threads make connections.
std::atomic<int64_t> g_requestLimitMs{30000};

// JOB_STATUS_PAUSED and JOB_STATUS_PRINTING of the program's job bits.
constexpr uint32_t kJobPaused = 0x1;
constexpr uint32_t kJobPrinting = 0x10;

// The print client library, once connectToServer has loaded it.
const CupsLibrary& lib()
{
    // Dereferences the load result unchecked, so it may be called only after a successful
    // LoadCupsLibrary.
    return **LoadCupsLibrary();
}

struct HttpClose {
    void operator()(http_t* http) const { lib().httpClose(http); }
};

// A connection to the print server for one request, which ends within the request limit
// however the server answers: a silence ends it at the library's time-out, a server that
// streams without end at the watchdog's.
class Http {
public:
    // The limit is read here and counts from the moment the connection is made, so a later change
    // does not touch connections that already exist.
    explicit Http(http_t* http)
        : m_http(http),
          m_watchdog(std::make_unique<SocketWatchdog>(lib().httpGetFd(http),
                                                      CupsSpooler::requestLimitMs()))
    {
    }
    ~Http()
    {
        m_watchdog.reset(); // before the socket closes, so it never shuts down another one
    }
    // Needed to return a connection inside a Result. Both pointers move together and the socket
    // number stays the same, so the watchdog keeps guarding the right connection; the emptied
    // object's destructor then does nothing.
    Http(Http&&) = default;
    http_t* get() const { return m_http.get(); }
    explicit operator bool() const { return bool(m_http); }

private:
    std::unique_ptr<http_t, HttpClose> m_http;
    std::unique_ptr<SocketWatchdog> m_watchdog;
};

struct IppDelete {
    void operator()(ipp_t* ipp) const { lib().ippDelete(ipp); }
};
using Ipp = std::unique_ptr<ipp_t, IppDelete>;

// The library calls this when a reply is overdue; 0 makes it give up, while any other value would
// make it wait for another period.
int timeoutAbort(http_t*, void*)
{
    return 0;
}

Result<Http> connectToServer()
{
    // Checked before anything else here, because lib() must not be used when loading failed.
    if (const auto library = LoadCupsLibrary(); !library)
        return fail(
            QStringLiteral("the print client library cannot be loaded (%1)").arg(library.error()));
    // AF_UNSPEC allows both IPv4 and IPv6, and the 1 asks for a blocking connection, so the calls
    // made on it wait for their answers.
    http_t* http = lib().httpConnect2(lib().cupsServer(), lib().ippPort(), nullptr, AF_UNSPEC,
                                      lib().cupsEncryption(), 1, kConnectTimeoutMs, nullptr);
    if (!http)
        return fail(
            QStringLiteral("the print server %1 cannot be reached").arg(CupsSpooler::serverName()));
    lib().httpSetTimeout(http, kReplyTimeoutSeconds, timeoutAbort, nullptr);
    return Http(http);
}

QByteArray printerUri(const QString& name)
{
    char uri[1024];
    lib().httpAssembleURIf(HTTP_URI_CODING_ALL, uri, sizeof uri, "ipp", nullptr, "localhost", 0,
                           "/printers/%s", name.toUtf8().constData());
    return QByteArray(uri);
}

// Must cover what queueOf reads: the request names these attributes, so one that is missing here
// cannot be counted on in the answer.
const char* const kQueueAttributes[] = {"printer-name", "device-uri", "printer-make-and-model",
                                        "printer-state", "printer-is-accepting-jobs"};

QString textOf(ipp_t* ipp, const char* name)
{
    // IPP_TAG_ZERO accepts an attribute of whatever type, so names, URIs and plain texts can all
    // be read this way. A missing one gives an empty string.
    ipp_attribute_t* attribute = lib().ippFindAttribute(ipp, name, IPP_TAG_ZERO);
    const char* text = attribute ? lib().ippGetString(attribute, 0, nullptr) : nullptr;
    return text ? QString::fromUtf8(text) : QString();
}

CupsQueue queueOf(ipp_t* ipp)
{
    CupsQueue queue;
    queue.name = textOf(ipp, "printer-name");
    queue.deviceUri = textOf(ipp, "device-uri");
    queue.makeAndModel = textOf(ipp, "printer-make-and-model");
    // When the server leaves out this attribute or the next, the field keeps the value a new
    // CupsQueue has.
    if (ipp_attribute_t* state = lib().ippFindAttribute(ipp, "printer-state", IPP_TAG_ENUM))
        queue.stopped = lib().ippGetInteger(state, 0) == IPP_PSTATE_STOPPED;
    if (ipp_attribute_t* accepting =
            lib().ippFindAttribute(ipp, "printer-is-accepting-jobs", IPP_TAG_BOOLEAN))
        queue.accepting = lib().ippGetBoolean(accepting, 0) != 0;
    return queue;
}

} // namespace

// Keeps names that could not belong to a queue from being sent at all. The limit is in UTF-8
// bytes, not characters: 64 letters of two bytes each make 128 and are refused. Spaces, control
// characters and the signs that separate parts of a path or address are refused too.
bool IsPossibleQueueName(const QString& name)
{
    if (name.isEmpty() || name.toUtf8().size() > 127)
        return false;
    return std::none_of(name.begin(), name.end(), [](QChar c) {
        return c.unicode() <= 0x20 || c.unicode() == 0x7F || c == u'/' || c == u'\\' || c == u'#' ||
               c == u'?';
    });
}

CupsSpooler::CupsSpooler(PrinterDataStore store) : m_store(std::move(store)) {}

QString CupsSpooler::serverName()
{
    // Must also work without the library, since connectToServer's error messages may need a name;
    // then only the environment can tell it.
    if (!LoadCupsLibrary())
        return qEnvironmentVariable("CUPS_SERVER", QStringLiteral("localhost"));
    // A server given as a path is a local socket and has no port; otherwise the result looks like
    // "localhost:631".
    return QString::fromUtf8(lib().cupsServer()) +
           (lib().cupsServer()[0] == '/' ? QString() : u':' + QString::number(lib().ippPort()));
}

Result<CupsQueue> CupsSpooler::queue(const QString& printer) const
{
    if (!IsPossibleQueueName(printer))
        return fail(QStringLiteral("no queue can be named \"%1\"").arg(printer));
    const auto connected = connectToServer();
    if (!connected)
        return fail(connected.error());
    const Http& http = *connected;
    ipp_t* request = lib().ippNewRequest(IPP_OP_GET_PRINTER_ATTRIBUTES);
    lib().ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr,
                       printerUri(printer).constData());
    // The count comes from the array, so the list can grow without a change here.
    lib().ippAddStrings(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes",
                        int(std::size(kQueueAttributes)), nullptr, kQueueAttributes);
    // cupsDoRequest frees the request itself, which is why only the response is held in an Ipp.
    const Ipp response(lib().cupsDoRequest(http.get(), request, "/"));
    // Statuses up to this one are successes, including those that report ignored or conflicting
    // attributes, and they still carry the queue's details.
    if (!response || lib().ippGetStatusCode(response.get()) > IPP_STATUS_OK_CONFLICTING)
        return fail(QStringLiteral("the print server has no queue \"%1\"").arg(printer));
    CupsQueue found = queueOf(response.get());
    // Callers go on to use the name for jobs and stored values, so it must not be empty.
    if (found.name.isEmpty())
        found.name = printer;
    return found;
}

Result<QStringList> CupsSpooler::printerNames() const
{
    const auto connected = connectToServer();
    if (!connected)
        return fail(connected.error());
    const Http& http = *connected;
    ipp_t* request = lib().ippNewRequest(IPP_OP_CUPS_GET_PRINTERS);
    const char* names[] = {"printer-name"};
    lib().ippAddStrings(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", 1,
                        nullptr, names);
    // Sent without a queue name, so the answer covers every printer the server lists.
    const Ipp response(lib().cupsDoRequest(http.get(), request, "/"));
    QStringList found;
    if (!response)
        return fail(QStringLiteral("the print server %1 did not answer").arg(serverName()));
    // No printers at all is an error status too ("not found"): an empty list.
    for (ipp_attribute_t* a = lib().ippFindAttribute(response.get(), "printer-name", IPP_TAG_NAME);
         a; a = lib().ippFindNextAttribute(response.get(), "printer-name", IPP_TAG_NAME))
        found.append(QString::fromUtf8(lib().ippGetString(a, 0, nullptr)));
    return found;
}

// Costs a full request to the server; the answer holds only for that moment.
bool CupsSpooler::canOpen(const QString& printer) const
{
    return queue(printer).has_value();
}

std::optional<PrinterInfo> CupsSpooler::printerInfo(const QString& printer) const
{
    const auto q = queue(printer);
    if (!q)
        return std::nullopt;
    const DeviceTarget target = TargetOfDeviceUri(q->deviceUri, EnumerateSysfsUsbPrinters());
    // The program knows one offline bit, so a stopped queue and one that refuses jobs are both
    // reported through it; an accepting queue that is not stopped gives 0.
    const uint32_t attributes = q->stopped || !q->accepting ? kPrinterAttributeWorkOffline : 0u;
    return PrinterInfo{target.portName, q->makeAndModel, attributes};
}

std::optional<QStringList> CupsSpooler::dependentFiles(const QString& printer) const
{
    const auto q = queue(printer);
    if (!q)
        return std::nullopt;
    // An unknown queue gives no result, while a known queue without a scheme file gives an empty
    // list, so callers can tell the two apart.
    const QString scheme = SchemeFileOfQueue(q->name, q->makeAndModel);
    return scheme.isEmpty() ? QStringList() : QStringList{scheme};
}

std::optional<QString> CupsSpooler::namedSchemeFile(const QString& printer) const
{
    const auto q = queue(printer);
    if (!q)
        return std::nullopt;
    const QString named = NamedSchemeOfQueue(q->name);
    // Here an unknown queue and a queue with no named scheme both give no result.
    return named.isEmpty() ? std::nullopt : std::optional<QString>(named);
}

int64_t CupsSpooler::requestLimitMs()
{
    return g_requestLimitMs.load();
}

// Applies to connections made from now on.
void CupsSpooler::setRequestLimitMs(int64_t ms)
{
    g_requestLimitMs.store(ms);
}

QString CupsSpooler::driverDirectory() const
{
    return DriverRoot();
}

// Gives the states of up to `count` active jobs, starting at position `first` in order of job id.
// With jobs 10 held, 12 printing and 15 waiting, first 1 and count 5 give 0x10 and 0. A `first`
// past the end gives an empty list, and a negative argument gives no result.
std::optional<QList<uint32_t>> CupsSpooler::jobStatuses(const QString& printer, int first,
                                                        int count) const
{
    if (first < 0 || count < 0)
        return std::nullopt;
    const auto q = queue(printer);
    if (!q)
        return std::nullopt;
    const auto connected = connectToServer();
    if (!connected)
        return std::nullopt;
    const Http& http = *connected;
    cups_job_t* jobs = nullptr;
    // The 0 asks for all users' jobs, not just those of the current one.
    const int total = lib().cupsGetJobs2(http.get(), &jobs, q->name.toUtf8().constData(), 0,
                                         CUPS_WHICHJOBS_ACTIVE);
    if (total < 0)
        return std::nullopt;
    // Positions must mean the same job from call to call, so the order is fixed here and not left
    // to the server.
    std::sort(jobs, jobs + total,
              [](const cups_job_t& a, const cups_job_t& b) { return a.id < b.id; });
    QList<uint32_t> statuses;
    for (int i = first; i < total && statuses.size() < count; ++i) {
        switch (jobs[i].state) {
        case IPP_JSTATE_HELD:
        case IPP_JSTATE_STOPPED:
            statuses.append(kJobPaused);
            break;
        case IPP_JSTATE_PROCESSING:
            statuses.append(kJobPrinting);
            break;
        default:
            // A job that is merely waiting has neither bit.
            statuses.append(0);
        }
    }
    // The array belongs to the library and must be freed with the same total; the states have been
    // copied out by now.
    lib().cupsFreeJobs(total, jobs);
    return statuses;
}

PrinterDataReply CupsSpooler::getPrinterData(const QString& printer, const QString& valueName,
                                             uint32_t bufferSize)
{
    const auto q = queue(printer);
    if (!q)
        return {};
    // Matches names such as "Session\3\VTPRW_APP1", with one or more digits. Reading such a value
    // starts an exchange with the queue's device; the store is not consulted for it.
    static const QRegularExpression section(QStringLiteral("^Session\\\\\\d+\\\\VTPRW_APP1$"));
    if (section.match(valueName).hasMatch())
        return ExchangeThroughSection(TargetOfDeviceUri(q->deviceUri, EnumerateSysfsUsbPrinters()),
                                      valueName);
    const auto values = m_store.values(q->name);
    const auto it = values.constFind(valueName);
    // A value that was never stored is reported as not found, which differs from one stored as an
    // empty text.
    if (it == values.cend())
        return PrinterDataReply{kErrorFileNotFound, 0, {}, 0};
    return TextValueReply(*it, bufferSize);
}

uint32_t CupsSpooler::setPrinterData(const QString& printer, const QString& valueName,
                                     uint32_t type, const QByteArray& data)
{
    const auto q = queue(printer);
    if (!q)
        return kErrorInvalidPrinterName;
    // The store holds texts only, so other types are refused before anything is written.
    if (type != kRegSz)
        return kErrorInvalidAccess;
    return m_store.setValue(q->name, valueName, TextOfValueBytes(data)) ? kErrorSuccess
                                                                        : kErrorInvalidAccess;
}

// No result means that the document was never started. Once it has started, the answer is the full
// size when both sending and finishing succeeded, and 0 otherwise; a partial count is never
// returned.
std::optional<int64_t> CupsSpooler::printRaw(const QString& printer, const QString& documentName,
                                             const QByteArray& data)
{
    const auto q = queue(printer);
    if (!q)
        return std::nullopt;
    const auto connected = connectToServer();
    if (!connected)
        return std::nullopt;
    const Http& http = *connected;
    const QByteArray name = q->name.toUtf8();
    const QByteArray title = documentName.toUtf8();
    const int job =
        lib().cupsCreateJob(http.get(), name.constData(), title.constData(), 0, nullptr);
    if (job <= 0)
        return std::nullopt;
    // The raw format asks the server to pass the bytes on without converting them, and the 1 marks
    // this as the job's last document, so the job need not wait for more.
    if (lib().cupsStartDocument(http.get(), name.constData(), job, title.constData(),
                                CUPS_FORMAT_RAW, 1) != HTTP_STATUS_CONTINUE)
        return std::nullopt;
    // An empty document skips the write and counts as written.
    const bool written =
        data.isEmpty() || lib().cupsWriteRequestData(http.get(), data.constData(),
                                                     size_t(data.size())) == HTTP_STATUS_CONTINUE;
    // Kept apart from the write so that it runs even when the write failed: the document that was
    // started has to be ended on this connection.
    const bool finished = lib().cupsFinishDocument(http.get(), name.constData()) == IPP_STATUS_OK;
    return written && finished ? int64_t(data.size()) : 0;
}

bool CupsSpooler::writePort(const QString& portOrFile, QByteArrayView data)
{
    // Windows port names count from 1 and the device nodes from 0, so "LPT1" or "lpt1" means
    // /dev/lp0 and LPT9 means /dev/lp8. "LPT10" does not match and is handled as another port or
    // file below.
    static const QRegularExpression lpt(QStringLiteral("^LPT([1-9])$"),
                                        QRegularExpression::CaseInsensitiveOption);
    if (const auto match = lpt.match(portOrFile); match.hasMatch()) {
        // Only an existing device node: nothing is created in its place.
        const int fd =
            FdIo::openDevice(QStringLiteral("/dev/lp%1").arg(match.captured(1).toInt() - 1), true);
        if (fd < 0)
            return false;
        int64_t written = 0;
        // One deadline is set for the whole write, and the result is kept so that the device is
        // closed on success and failure alike.
        const bool ok = FdIo::writeAll(fd, data, FdIo::deadlineAfter(kStandInReplyTimeoutMs),
                                       written) == FdIo::Outcome::Done;
        ::close(fd);
        return ok;
    }
    return writeLocalPortOrFile(portOrFile, data);
}

} // namespace ps
