// vprinter: serves one virtual printer of a site on a TCP port (docs/virtual-printer.md).

#include "VPrinterServer.h"

#include "platform/Platform.h"
#include "platform/TraceReader.h"
#include "sim/SiteConfig.h"
#include "vprinter/ReplayScript.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFile>
#include <cstdio>
#include <limits>
#include <optional>

namespace {

using namespace ps;

// Usage errors, a printer that is not there and files that cannot be used.
constexpr int kUsageError = 2;
// The address cannot be listened on.
constexpr int kListenError = 1;

// Used when --printer is absent. Since main refuses --site without --printer, this name is only
// ever looked up in the built-in demo site.
const QString kDefaultPrinter = QStringLiteral("Demo Printer");

// The text goes in as an argument and not as the format string, so a percent sign in a file name
// or option value prints as it stands.
void printError(const QString& text)
{
    std::fprintf(stderr, "vprinter: %s\n", qPrintable(text));
    std::fflush(stderr);
}

// What parseListen makes of the --listen value. Port 0 is valid here and leaves the choice of a
// free port to listen().
struct ListenAddress {
    QHostAddress address;
    quint16 port = 0;
};

// "host:port" or "[v6 address]:port"; host may be "localhost".
std::optional<ListenAddress> parseListen(const QString& text)
{
    // The last colon separates the port, so the colons of an IPv6 address stay in the host:
    // "[::1]:9100" splits into "[::1]" and "9100", and the brackets are then cut off.
    const qsizetype colon = text.lastIndexOf(u':');
    // Covers both a missing colon (-1) and an empty host, as in ":9100" (0).
    if (colon <= 0)
        return std::nullopt;
    QString host = text.left(colon);
    if (host.startsWith(u'[') && host.endsWith(u']'))
        host = host.mid(1, host.size() - 2);
    bool ok = false;
    // An empty port, as in "localhost:", fails the conversion. The value is read into a wider type
    // first so that 65536 is refused; converting it straight to quint16 would turn it into port 0.
    const uint port = text.mid(colon + 1).toUInt(&ok);
    if (!ok || port > 65535)
        return std::nullopt;
    ListenAddress result;
    result.port = quint16(port);
    if (host.compare(u"localhost", Qt::CaseInsensitive) == 0)
        result.address = QHostAddress(QHostAddress::LocalHost);
    else if (!result.address.setAddress(host))
        return std::nullopt;
    return result;
}

// Writes an address in the form parseListen reads, with brackets around IPv6 so that the port can
// be told from the address.
QString addressText(const QHostAddress& address, quint16 port)
{
    const QString host = address.protocol() == QAbstractSocket::IPv6Protocol
                             ? u'[' + address.toString() + u']'
                             : address.toString();
    return host + u':' + QString::number(port);
}

// A whole number from 0 to max, in decimal digits only.
std::optional<qint64> parseCount(const QString& text, qint64 max)
{
    bool ok = false;
    const qint64 value = text.toLongLong(&ok);
    // An overflowing number already clears ok. The check of the first character refuses what
    // toLongLong would accept, such as "+5" or "-0"; isEmpty has to come before it because front()
    // needs a character.
    if (!ok || value < 0 || value > max || text.isEmpty() || !text.front().isDigit())
        return std::nullopt;
    return value;
}

// The device behind the named printer's port.
Result<const sim::SiteDevice*> deviceOf(const sim::SiteConfig& site, const QString& printerName)
{
    const auto printer =
        std::find_if(site.printers.begin(), site.printers.end(), [&](const auto& p) {
            return p.name.compare(printerName, Qt::CaseInsensitive) == 0;
        });
    if (printer == site.printers.end())
        return fail(QStringLiteral("the site has no printer named \"%1\"").arg(printerName));
    for (const sim::SiteDevice& device : site.devices)
        if (device.port.compare(printer->port, Qt::CaseInsensitive) == 0)
            return &device;
    return fail(QStringLiteral("printer \"%1\" has no virtual printer behind its port %2")
                    .arg(printer->name, printer->port));
}

} // namespace

// Checks every option and file before it opens the port, so a usage error ends the program before
// a client can connect. The return value tells the cases apart: 2 for bad options or files, 1 when
// listening fails.
int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("vprinter"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Serves one virtual printer on a TCP port: bytes received are written into the printer,\n"
        "its replies are sent back as they become readable. One client at a time; others wait,\n"
        "and a client idle for the idle time-out is closed.\n"
        "Prints \"listening on HOST:PORT\" once ready."));
    const QCommandLineOption helpOption = parser.addHelpOption();
    const QCommandLineOption listenOption(
        QStringLiteral("listen"),
        QStringLiteral("Address and port to listen on (port 0: a free one)."),
        QStringLiteral("host:port"));
    const QCommandLineOption siteOption(
        QStringLiteral("site"), QStringLiteral("Site file (default: the built-in demo site)."),
        QStringLiteral("file"));
    const QCommandLineOption printerOption(
        QStringLiteral("printer"),
        QStringLiteral("Printer whose device is served (default: \"%1\"; required with --site).")
            .arg(kDefaultPrinter),
        QStringLiteral("name"));
    const QCommandLineOption transcriptOption(
        QStringLiteral("transcript"),
        QStringLiteral("File every received frame and print job is appended to (default: the "
                       "device's Transcript)."),
        QStringLiteral("file"));
    const QCommandLineOption transcriptLimitOption(
        QStringLiteral("transcript-limit"),
        QStringLiteral("Size the transcript file stops at, with a last CUT line (default: %1; "
                       "0: no limit).")
            .arg(vprinter::VirtualPrinter::kDefaultTranscriptFileBytes),
        QStringLiteral("bytes"));
    const QCommandLineOption idleTimeoutOption(
        QStringLiteral("idle-timeout"),
        QStringLiteral("A client that sends nothing and is sent nothing for this long is closed, "
                       "so that the next can be served (default: %1; 0: never).")
            .arg(vprinter::VPrinterServer::kDefaultIdleTimeoutMs),
        QStringLiteral("ms"));
    const QCommandLineOption replayOption(
        QStringLiteral("replay"),
        QStringLiteral("A recording (printer-settings --trace) the printer answers from; what it "
                       "does not hold is reported when a client leaves."),
        QStringLiteral("file"));
    parser.addOptions({listenOption, siteOption, printerOption, transcriptOption,
                       transcriptLimitOption, idleTimeoutOption, replayOption});

    // parse() is used instead of process(), which would end the program itself with status 1 on a
    // bad option. That is the value of kListenError here.
    if (!parser.parse(QCoreApplication::arguments())) {
        printError(parser.errorText());
        return kUsageError;
    }
    // showHelp ends the program and does not return. It comes before the check for --listen so
    // that --help works alone.
    if (parser.isSet(helpOption))
        parser.showHelp(0);
    if (!parser.positionalArguments().isEmpty()) {
        printError(
            QStringLiteral("unexpected argument \"%1\"").arg(parser.positionalArguments().first()));
        return kUsageError;
    }
    if (!parser.isSet(listenOption)) {
        printError(QStringLiteral("--listen host:port is required (see --help)"));
        return kUsageError;
    }
    const std::optional<ListenAddress> listen = parseListen(parser.value(listenOption));
    if (!listen) {
        printError(
            QStringLiteral("--listen wants host:port, not \"%1\"").arg(parser.value(listenOption)));
        return kUsageError;
    }
    const std::optional<qint64> transcriptLimit =
        parser.isSet(transcriptLimitOption)
            ? parseCount(parser.value(transcriptLimitOption), std::numeric_limits<qint64>::max())
            : vprinter::VirtualPrinter::kDefaultTranscriptFileBytes;
    if (!transcriptLimit) {
        printError(QStringLiteral("--transcript-limit wants a number of bytes, not \"%1\"")
                       .arg(parser.value(transcriptLimitOption)));
        return kUsageError;
    }
    // The upper bound is the largest int because setIdleTimeoutMs takes an int: 2147483647 passes
    // and 2147483648 is refused, so the cast further down loses nothing.
    const std::optional<qint64> idleTimeout =
        parser.isSet(idleTimeoutOption)
            ? parseCount(parser.value(idleTimeoutOption), std::numeric_limits<int>::max())
            : vprinter::VPrinterServer::kDefaultIdleTimeoutMs;
    if (!idleTimeout) {
        printError(QStringLiteral("--idle-timeout wants milliseconds, not \"%1\"")
                       .arg(parser.value(idleTimeoutOption)));
        return kUsageError;
    }
    if (parser.isSet(siteOption) && !parser.isSet(printerOption)) {
        printError(QStringLiteral("--site needs --printer NAME"));
        return kUsageError;
    }

    // Must live as long as device is used, since deviceOf returns a pointer into it.
    const Result<sim::SiteConfig> site =
        parser.isSet(siteOption) ? sim::loadSiteFile(parser.value(siteOption)) : sim::demoSite();
    if (!site) {
        printError(site.error());
        return kUsageError;
    }
    const QString printerName =
        parser.isSet(printerOption) ? parser.value(printerOption) : kDefaultPrinter;
    const auto found = deviceOf(*site, printerName);
    if (!found) {
        printError(found.error());
        return kUsageError;
    }
    const sim::SiteDevice* device = *found;
    // The option wins over the device's own setting. If the result is empty, both the trial
    // opening and setTranscriptFile are skipped.
    const QString transcript =
        parser.isSet(transcriptOption) ? parser.value(transcriptOption) : device->transcript;
    if (!transcript.isEmpty()) {
        // A trial opening, so that an unusable path is reported before the server starts. Append
        // keeps what the file already holds, a missing file is created, and the file is closed
        // again at the end of this block.
        QFile file(transcript);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Append)) {
            printError(QStringLiteral("cannot write the transcript %1: %2")
                           .arg(transcript, file.errorString()));
            return kUsageError;
        }
    }

    // A copy, because the site is const and a replay may be added below.
    vprinter::PrinterConfig config = device->config;
    if (parser.isSet(replayOption)) {
        const QString file = parser.value(replayOption);
        const auto recording = trace::readRecording(file);
        if (!recording) {
            printError(QStringLiteral("the recording %1 cannot be replayed: %2")
                           .arg(file, recording.error()));
            return kUsageError;
        }
        config.replay = std::make_shared<const vprinter::ReplayScript>(
            vprinter::ReplayScript::fromRecording(*recording, file));
    }

    // Busy periods and the printer's clock count from here.
    Platform::clock().monotonicMs();

    // config is copied in, not moved: config.replay is tested again below and would be empty after
    // a move.
    vprinter::VPrinterServer server(config);
    // Set before the event loop runs, so the first client's bytes already fall under this file and
    // limit.
    if (!transcript.isEmpty())
        server.printer().setTranscriptFile(transcript, *transcriptLimit);
    server.setIdleTimeoutMs(int(*idleTimeout));
    QObject::connect(&server, &vprinter::VPrinterServer::clientConnected, [](const QString& peer) {
        std::fprintf(stderr, "vprinter: client %s connected\n", qPrintable(peer));
    });
    QObject::connect(&server, &vprinter::VPrinterServer::clientDropped, [](const QString& reason) {
        std::fprintf(stderr, "vprinter: client dropped: %s\n", qPrintable(reason));
    });
    // A replay says how it went each time a client leaves: the conversation is over.
    if (config.replay)
        QObject::connect(&server, &vprinter::VPrinterServer::clientDisconnected, [&server] {
            for (const QString& line : server.printer().replayReport())
                std::fprintf(stderr, "vprinter: %s\n", qPrintable(line));
            std::fflush(stderr);
        });
    if (!server.listen(listen->address, listen->port)) {
        printError(QStringLiteral("cannot listen on %1: %2")
                       .arg(addressText(listen->address, listen->port), server.errorString()));
        return kListenError;
    }
    // Prints the address and port the server really has: with "localhost:0" the line shows the
    // port that was picked, which the caller cannot know otherwise.
    std::printf("listening on %s\n",
                qPrintable(addressText(server.serverAddress(), server.serverPort())));
    // Output to a pipe is normally buffered, and exec() below blocks; without the flush a program
    // waiting for this line might not see it while the server runs.
    std::fflush(stdout);
    // Clients are taken only from here on, since newConnection is delivered by the event loop.
    // Those that connect after listen() wait until then.
    return QCoreApplication::exec();
}
