#include "DisplayProbe.h"

#include <QDir>
#include <QFileInfo>
#include <QLibraryInfo>
#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstring>

#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace ps {

namespace {

// How a display server's socket took a first request of its protocol.
enum class Answer { Answers, Refused, Closed, Silent };

// How long a display server may take to accept and to answer the first request.
constexpr int kConnectWaitMs = 1000;
constexpr int kAnswerWaitMs = 2000;

// Connects within a second, sends the protocol's first request and waits for the first byte
// of an answer: a socket that accepts and then closes or says nothing is no display server,
// and Qt would abort or wait for ever on it.
Answer answers(int family, const sockaddr* address, socklen_t length, const QByteArray& request)
{
    const int fd = ::socket(family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return Answer::Refused;
    bool connected = ::connect(fd, address, length) == 0;
    if (!connected && errno == EINPROGRESS) {
        pollfd waiting{fd, POLLOUT, 0};
        int error = 0;
        socklen_t size = sizeof error;
        connected = ::poll(&waiting, 1, kConnectWaitMs) == 1 &&
                    ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &size) == 0 && error == 0;
    }
    if (!connected) {
        ::close(fd);
        return Answer::Refused;
    }
    Answer answer = Answer::Closed;
    if (::send(fd, request.constData(), size_t(request.size()), MSG_NOSIGNAL) ==
        ssize_t(request.size())) {
        pollfd reading{fd, POLLIN, 0};
        char first = 0;
        if (::poll(&reading, 1, kAnswerWaitMs) != 1)
            answer = Answer::Silent;
        else if (::recv(fd, &first, 1, 0) == 1)
            answer = Answer::Answers;
    }
    ::close(fd);
    return answer;
}

// The X11 connection setup without authorization, in this machine's byte order: any answer
// (success, failure, or a request to authenticate) shows an X server; Qt then connects with
// the user's authorization.
QByteArray x11Setup()
{
    const uint16_t one = 1;
    const char order = *reinterpret_cast<const char*>(&one) == 1 ? 'l' : 'B';
    QByteArray setup(12, '\0');
    setup[0] = order;
    setup[order == 'l' ? 2 : 3] = 11; // protocol major version
    return setup;
}

// wl_display.sync (object 1, request 0, new callback 2): a compositor answers with the
// callback's done event.
QByteArray waylandSync()
{
    QByteArray sync(12, '\0');
    const uint32_t words[3] = {1, (12u << 16) | 0u, 2};
    std::memcpy(sync.data(), words, sizeof words);
    return sync;
}

// What a display's answer, or its lack, means, after "... on <where>".
QString answerText(Answer answer, const QString& server, const QString& where)
{
    switch (answer) {
    case Answer::Answers:
        return {};
    case Answer::Refused:
        return QStringLiteral("no %1 answers on %2").arg(server, where);
    case Answer::Closed:
        return QStringLiteral("the socket of %1 closed the connection without answering (%2)")
            .arg(where, server);
    case Answer::Silent:
        return QStringLiteral("no %1 answered on %2 within %3 s")
            .arg(server, where)
            .arg(kAnswerWaitMs / 1000);
    }
    return {};
}

Answer unixSocketAnswers(const QByteArray& path, bool abstract, const QByteArray& request)
{
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const size_t offset = abstract ? 1 : 0; // an abstract name starts with a NUL byte
    if (path.isEmpty() || size_t(path.size()) + offset >= sizeof address.sun_path)
        return Answer::Refused;
    std::memcpy(address.sun_path + offset, path.constData(), size_t(path.size()));
    const socklen_t length =
        socklen_t(offsetof(sockaddr_un, sun_path) + offset + size_t(path.size()));
    return answers(AF_UNIX, reinterpret_cast<const sockaddr*>(&address), length, request);
}

Answer tcpAnswers(const QByteArray& host, int port, const QByteArray& request)
{
    addrinfo hints{};
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    if (::getaddrinfo(host.constData(), QByteArray::number(port).constData(), &hints, &found) != 0)
        return Answer::Refused;
    Answer answer = Answer::Refused;
    for (const addrinfo* a = found; a && answer == Answer::Refused; a = a->ai_next)
        answer = answers(a->ai_family, a->ai_addr, a->ai_addrlen, request);
    ::freeaddrinfo(found);
    return answer;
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
    const QString named = QStringLiteral("DISPLAY=\"%1\"").arg(QString::fromLocal8Bit(display));
    if (host.isEmpty() || host == "unix") {
        const QByteArray socket = "/tmp/.X11-unix/X" + QByteArray::number(number);
        Answer answer = unixSocketAnswers(socket, true, x11Setup());
        if (answer == Answer::Refused)
            answer = unixSocketAnswers(socket, false, x11Setup());
        return answerText(answer, u"X server"_qs,
                          QStringLiteral("%1 (%2)").arg(named, QString::fromLocal8Bit(socket)));
    }
    return answerText(tcpAnswers(host, 6000 + number, x11Setup()), u"X server"_qs,
                      QStringLiteral("%1 (TCP port %2 of %3)")
                          .arg(named)
                          .arg(6000 + number)
                          .arg(QString::fromLocal8Bit(host)));
}

// The folders where Qt looks for its platform plugins.
QStringList platformPluginFolders()
{
    QStringList folders;
    const QString pluginPath = qEnvironmentVariable("QT_QPA_PLATFORM_PLUGIN_PATH");
    if (!pluginPath.isEmpty())
        folders << pluginPath;
    for (const QString& root :
         qEnvironmentVariable("QT_PLUGIN_PATH").split(u':', Qt::SkipEmptyParts))
        folders << root + u"/platforms"_qs;
    folders << QLibraryInfo::path(QLibraryInfo::PluginsPath) + u"/platforms"_qs;
    return folders;
}

// Qt's platform plugin of that name is installed where Qt looks for it.
bool platformPluginInstalled(const QString& name)
{
    for (const QString& folder : platformPluginFolders()) {
        if (!QDir(folder).entryList({u"libq"_qs + name + u"*.so"_qs}, QDir::Files).isEmpty())
            return true;
    }
    return false;
}

// The names of the platform plugins installed ("offscreen", "xcb", ...), for a message.
QStringList installedPlatforms()
{
    QStringList names;
    for (const QString& folder : platformPluginFolders()) {
        for (QString file : QDir(folder).entryList({u"libq*.so"_qs}, QDir::Files)) {
            file = file.mid(4).chopped(3);
            if (!names.contains(file))
                names << file;
        }
    }
    names.sort();
    return names;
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
    return answerText(unixSocketAnswers(socket, false, waylandSync()), u"Wayland compositor"_qs,
                      QString::fromLocal8Bit(socket));
}

} // namespace

void ChooseWaylandWithoutX11()
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY") &&
        !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "wayland");
}

QStringList WhyNoDisplay()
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
        else if (!platformPluginInstalled(name))
            why = QStringLiteral("Qt has no platform plugin \"%1\"; the platforms installed are: %2")
                      .arg(name, installedPlatforms().join(u", "));
        if (why.isEmpty())
            return {}; // other platforms (offscreen, vnc...) are Qt's to start
        reasons << why;
    }
    return reasons;
}

} // namespace ps
