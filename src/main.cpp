// printer-settings: reads and sets the settings of the maker's dot-matrix and ink-jet printers.
#include "app/Startup.h"
#include "messages/MessageTable.h"
#include "platform/IniFile.h"
#include "platform/Platform.h"
#include "platform/Resources.h"
#include "scheme/SchemeOptions2.h"
#include "sim/SelectPlatform.h"
#include "ui/QtUiServices.h"
#include "ui/UiWindowFactory.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QTextStream>
#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <memory>

#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

const char kUsage[] =
    "Usage: printer-settings [PRINTER [PAGE [ITEM]]]\n"
    "       printer-settings --show-scheme [FILE]\n"
    "       printer-settings -h | --help | --version\n"
    "\n"
    "  PRINTER   the printer's name as the spooler knows it (quote names with blanks)\n"
    "  PAGE      100 base settings (default), 99 maintenance, 0 advanced; and the run modes\n"
    "            1    the item setting dialog for item ITEM of page 1\n"
    "            101  read the base page from the printer into the current-values file\n"
    "            102  download the printer's menu again\n"
    "            Decimal, or hexadecimal with $ or 0x; only the low 8 bits count.\n"
    "  --show-scheme [FILE]  list the pages and items of a settings scheme, in the system's\n"
    "                        language, with each item's factory value; without FILE, the\n"
    "                        built-in demo printer's scheme.\n"
    "\n"
    "Exit status: 0 done, 1 refused or failed, 2 bad use, 3 no display for the windows.\n"
    "Environment: PRINTER_SETTINGS_SITE, PRINTER_SETTINGS_CLOCK, PRINTER_SETTINGS_DIALOG_LOG,\n"
    "PRINTER_SETTINGS_TRANSCRIPTS, PRINTER_SETTINGS_DRIVER_ROOT,\n"
    "PRINTER_SETTINGS_QUIT_AFTER_SHOW (see the README).\n";

const char kDemoScheme[] = "VD-240_Settings.Dat";

int showScheme(const QString& path, QTextStream& out, QTextStream& err)
{
    ps::IniFile ini;
    if (path.isEmpty()) {
        ini = ps::IniFile::fromBytes(ps::Resources::find(QLatin1String(kDemoScheme)).value_or(""));
    } else {
        QString error;
        const auto file = ps::IniFile::fromFile(path, &error);
        if (!file) {
            err << "printer-settings: cannot read " << path << ": " << error << "\n";
            return 1;
        }
        ini = *file;
        // Any other file reads as an empty scheme: a listing of nothing that looks like success.
        const char16_t* const sections[] = {
            u"GlobalSettings", u"BaseSection", u"AdvanceSection", u"MaintenanceSection",
            u"SubGroup01",     u"SubGroup02",  u"SubGroup64"};
        if (std::none_of(std::begin(sections), std::end(sections),
                         [&](const char16_t* name) { return ini.hasSection(QStringView(name)); })) {
            err << "printer-settings: " << path
                << " holds no settings scheme: none of its sections is GlobalSettings, "
                   "BaseSection, AdvanceSection, MaintenanceSection or SubGroupNN\n";
            return 1;
        }
    }
    ps::TSchemeOptions2 scheme;
    scheme.LoadDriverSettings(&ini);
    QString error;
    if (!scheme.LoadSettings(&ini, &error)) {
        err << "printer-settings: the scheme's item lists are malformed: " << error << "\n";
        return 1;
    }
    out << scheme.GlobalInfos().PrinterName << " (" << scheme.GlobalInfos().SettingCommand
        << ", driver " << scheme.GlobalInfos().DriverVersion << ")\n";
    for (uint8_t page : {100, 99, 0, 128, 129, 191}) {
        const int32_t count = scheme.GetItemLength(page);
        if (count == 0)
            continue;
        out << "\nPage " << page << "\n";
        for (int32_t i = 0; i < count; ++i) {
            ps::TSettingItem item;
            scheme.GetItem(page, i, item);
            QString title;
            scheme.GetTitleFromValue(page, i, title, item.ValueDefault);
            out << "  " << qSetFieldWidth(2) << i << qSetFieldWidth(0) << "  " << item.Title;
            if (!title.isEmpty())
                out << ": " << title.section(u'\t', 0, 0);
            out << "\n";
        }
    }
    return 0;
}

// Every run shows windows except the silent modes and the program's own options. The
// application object that decides how arguments are read does not exist yet.
bool runShowsWindows(int argc, char** argv)
{
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));
    return !arguments.value(0).startsWith(u'-') && ps::RunModeShowsWindows(arguments);
}

bool displayAvailable()
{
    for (const char* variable : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"}) {
        if (!qEnvironmentVariableIsEmpty(variable))
            return true;
    }
    return false;
}

// A socket that accepts a connection within a second; the socket is closed again at once.
bool accepts(int family, const sockaddr* address, socklen_t length)
{
    const int fd = ::socket(family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;
    bool connected = ::connect(fd, address, length) == 0;
    if (!connected && errno == EINPROGRESS) {
        pollfd waiting{fd, POLLOUT, 0};
        int error = 0;
        socklen_t size = sizeof error;
        connected = ::poll(&waiting, 1, 1000) == 1 &&
                    ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &size) == 0 && error == 0;
    }
    ::close(fd);
    return connected;
}

bool unixSocketAccepts(const QByteArray& path, bool abstract)
{
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const size_t offset = abstract ? 1 : 0; // an abstract name starts with a NUL byte
    if (path.isEmpty() || size_t(path.size()) + offset >= sizeof address.sun_path)
        return false;
    std::memcpy(address.sun_path + offset, path.constData(), size_t(path.size()));
    const socklen_t length =
        socklen_t(offsetof(sockaddr_un, sun_path) + offset + size_t(path.size()));
    return accepts(AF_UNIX, reinterpret_cast<const sockaddr*>(&address), length);
}

bool tcpAccepts(const QByteArray& host, int port)
{
    addrinfo hints{};
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    if (::getaddrinfo(host.constData(), QByteArray::number(port).constData(), &hints, &found) != 0)
        return false;
    bool ok = false;
    for (const addrinfo* a = found; a && !ok; a = a->ai_next)
        ok = accepts(a->ai_family, a->ai_addr, a->ai_addrlen);
    ::freeaddrinfo(found);
    return ok;
}

// The X server of DISPLAY ("[host]:N[.screen]") answers: a local one on its socket in
// /tmp/.X11-unix (or the abstract socket of that name), a remote one on TCP port 6000 + N.
QString whyNoX11()
{
    const QByteArray display = qgetenv("DISPLAY");
    if (display.isEmpty())
        return QStringLiteral("DISPLAY is not set");
    const qsizetype colon = display.lastIndexOf(':');
    bool numbered = false;
    const int number = colon < 0 ? -1 : display.mid(colon + 1).split('.').value(0).toInt(&numbered);
    if (!numbered || number < 0 || number > 59535)
        return QStringLiteral("DISPLAY=\"%1\" does not name a display")
            .arg(QString::fromLocal8Bit(display));
    const QByteArray host = display.left(colon);
    if (host.isEmpty() || host == "unix") {
        const QByteArray socket = "/tmp/.X11-unix/X" + QByteArray::number(number);
        if (unixSocketAccepts(socket, true) || unixSocketAccepts(socket, false))
            return {};
        return QStringLiteral("no X server answers on DISPLAY=\"%1\" (%2)")
            .arg(QString::fromLocal8Bit(display), QString::fromLocal8Bit(socket));
    }
    if (tcpAccepts(host, 6000 + number))
        return {};
    return QStringLiteral("no X server answers on DISPLAY=\"%1\" (TCP port %2 of %3)")
        .arg(QString::fromLocal8Bit(display))
        .arg(6000 + number)
        .arg(QString::fromLocal8Bit(host));
}

// Qt's platform plugin of that name is installed where Qt looks for it.
bool platformPluginInstalled(const QString& name)
{
    QStringList folders;
    const QString pluginPath = qEnvironmentVariable("QT_QPA_PLATFORM_PLUGIN_PATH");
    if (!pluginPath.isEmpty())
        folders << pluginPath;
    for (const QString& root :
         qEnvironmentVariable("QT_PLUGIN_PATH").split(u':', Qt::SkipEmptyParts))
        folders << root + u"/platforms"_qs;
    folders << QLibraryInfo::path(QLibraryInfo::PluginsPath) + u"/platforms"_qs;
    for (const QString& folder : folders) {
        if (!QDir(folder).entryList({u"libq"_qs + name + u"*.so"_qs}, QDir::Files).isEmpty())
            return true;
    }
    return false;
}

QString whyNoWayland()
{
    if (!platformPluginInstalled(u"wayland"_qs))
        return QStringLiteral("Qt's Wayland platform plugin is not installed (Debian package "
                              "qt6-wayland)");
    QByteArray socket = qgetenv("WAYLAND_DISPLAY");
    if (socket.isEmpty())
        socket = "wayland-0";
    if (!socket.startsWith('/'))
        socket = qgetenv("XDG_RUNTIME_DIR") + '/' + socket;
    if (unixSocketAccepts(socket, false))
        return {};
    return QStringLiteral("no Wayland compositor answers on %1")
        .arg(QString::fromLocal8Bit(socket));
}

// The platforms Qt tries in turn, as it picks them: QT_QPA_PLATFORM, or the session's kind
// before the default X11. Qt ends the process when none of them can start, so each is probed
// first: the reasons none can, or nothing when one can.
QStringList whyNoDisplay()
{
    QStringList platforms;
    const QString chosen = qEnvironmentVariable("QT_QPA_PLATFORM");
    if (!chosen.isEmpty()) {
        platforms = chosen.split(u';', Qt::SkipEmptyParts);
    } else {
        const QString desktops = (qEnvironmentVariable("XDG_CURRENT_DESKTOP") +
                                  qEnvironmentVariable("XDG_SESSION_DESKTOP"))
                                     .toLower();
        if (qEnvironmentVariable("XDG_SESSION_TYPE") == u"wayland" && !desktops.contains(u"gnome"))
            platforms << u"wayland"_qs;
        platforms << u"xcb"_qs;
    }
    QStringList reasons;
    for (const QString& platform : platforms) {
        const QString name = platform.section(u':', 0, 0);
        QString why;
        if (name == u"xcb")
            why = platformPluginInstalled(name) ? whyNoX11()
                                                : u"Qt's X11 platform plugin is not installed"_qs;
        else if (name.startsWith(u"wayland"))
            why = whyNoWayland();
        if (why.isEmpty())
            return {}; // other platforms (offscreen, vnc...) are Qt's to start
        reasons << why;
    }
    return reasons;
}

} // namespace

int main(int argc, char** argv)
{
    const bool windows = runShowsWindows(argc, argv) && displayAvailable();
    if (windows) {
        const QStringList reasons = whyNoDisplay();
        if (!reasons.isEmpty()) {
            std::fprintf(stderr, "printer-settings: the display cannot be opened: %s.\n",
                         qPrintable(reasons.join(u"; ")));
            return ps::kExitNoWindow;
        }
    }
    std::unique_ptr<QCoreApplication> application;
    if (windows)
        application = std::make_unique<QApplication>(argc, argv);
    else
        application = std::make_unique<QCoreApplication>(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("printer-settings"));
    QCoreApplication::setApplicationVersion(QStringLiteral(PS_VERSION));
    QTextStream out(stdout);
    QTextStream err(stderr);

    QString error;
    if (!ps::LoadMessageTable(QStringLiteral("RESSTRING"), &error)) {
        err << "printer-settings: " << error << "\n";
        return 1;
    }
    const QStringList args = QCoreApplication::arguments().mid(1);
    if (args.value(0) == u"--help" || args.value(0) == u"-h") {
        out << kUsage;
        return 0;
    }
    if (args.value(0) == u"--version") {
        out << "printer-settings " << PS_VERSION << "\n";
        return 0;
    }
    if (args.value(0) == u"--show-scheme")
        return showScheme(args.value(1), out, err);
    // No printer name starts with "-": a mistyped option is not sent to the spooler.
    if (args.value(0).startsWith(u'-')) {
        err << "printer-settings: unknown option " << args.value(0) << "\n\n" << kUsage;
        return ps::kExitUsage;
    }

    if (!ps::sim::installPlatformFromEnvironment(&error)) {
        err << "printer-settings: " << error << "\n";
        return ps::kExitUsage;
    }
    std::unique_ptr<ps::UiWindowFactory> factory;
    std::unique_ptr<ps::UiServices> headlessUi;
    if (windows) {
        // A dialog log asked for keeps message boxes off the screen.
        if (qEnvironmentVariableIsEmpty("PRINTER_SETTINGS_DIALOG_LOG"))
            headlessUi = ps::Platform::setUi(std::make_unique<ps::QtUiServices>());
        factory = std::make_unique<ps::UiWindowFactory>(
            !qEnvironmentVariableIsEmpty("PRINTER_SETTINGS_QUIT_AFTER_SHOW"));
        ps::RegisterWindowFactory(factory.get());
    }
    const int status = ps::RunStartup(args);
    ps::RegisterWindowFactory(nullptr);
    // The windows go before the user interface they may still call while closing.
    factory.reset();
    if (headlessUi)
        ps::Platform::setUi(std::move(headlessUi));
    return status;
}
