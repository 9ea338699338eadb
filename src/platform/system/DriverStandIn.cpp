#include "DriverStandIn.h"

#include "FdIo.h"

#include "../DriverSection.h"
#include "../FrameBounds.h"
#include "../LastError.h"
#include "../Platform.h"

#include <QtEndian>
#include <cstring>
#include <unistd.h>

namespace ps {

namespace {

class FdGuard {
public:
    explicit FdGuard(int fd) : m_fd(fd) {}
    ~FdGuard()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    int get() const { return m_fd; }

private:
    int m_fd;
};

// Sends the command and reads the reply into `reply` (capacity `wanted`); the count received.
bool exchange(int fd, QByteArrayView command, uint8_t* reply, uint32_t wanted, uint32_t& received,
              int64_t deadline)
{
    int64_t written = 0;
    if (FdIo::writeAll(fd, command, deadline, written) != FdIo::Outcome::Done)
        return false;
    received = 0;
    if (wanted == 0)
        return true;
    // Only what was asked for is ever read: a peer that floods is not read beyond it.
    while (received < wanted) {
        int32_t count = 0;
        const FdIo::Outcome outcome = FdIo::readSome(fd, reinterpret_cast<char*>(reply) + received,
                                                     int32_t(wanted - received), deadline, count);
        received += uint32_t(qMax(0, count));
        if (outcome != FdIo::Outcome::Done)
            break;
        if (HoldsWholeFrame(QByteArrayView(reply, qsizetype(received))))
            break;
    }
    return received > 0;
}

} // namespace

PrinterDataReply ExchangeThroughSection(const DeviceTarget& target, const QString& sectionName,
                                        int64_t timeoutMs)
{
    using namespace DriverSection;
    const auto section = Platform::sharedSections().open(sectionName, kSize);
    if (!section)
        return PrinterDataReply{kErrorFileNotFound, 0, {}, 0};
    uint8_t* base = section->data();
    // The program's counts are not trusted beyond the section.
    const uint32_t writeLength = lengthAt(base, kWriteLengthOffset);
    const uint32_t readLength = lengthAt(base, kReadLengthOffset);
    // The command is copied out: the reply is written over it.
    const QByteArray command(reinterpret_cast<const char*>(base + kDataOffset),
                             qsizetype(writeLength));

    // One deadline for the whole exchange: connecting, sending and the reply.
    const int64_t deadline = FdIo::deadlineAfter(timeoutMs);
    bool ok = false;
    uint32_t received = 0;
    switch (target.kind) {
    case DeviceTarget::Kind::Tcp: {
        const FdGuard fd(FdIo::connectTcp(target.host, target.port, deadline));
        if (fd.get() >= 0)
            ok = exchange(fd.get(), command, base + kDataOffset, readLength, received, deadline);
        break;
    }
    case DeviceTarget::Kind::Usb: {
        const FdGuard fd(target.deviceFile.isEmpty() ? -1 : FdIo::openDevice(target.deviceFile));
        if (fd.get() >= 0)
            ok = exchange(fd.get(), command, base + kDataOffset, readLength, received, deadline);
        break;
    }
    case DeviceTarget::Kind::Parallel: {
        const FdGuard fd(FdIo::openDevice(target.deviceFile, true));
        int64_t written = 0;
        ok = fd.get() >= 0 &&
             FdIo::writeAll(fd.get(), command, deadline, written) == FdIo::Outcome::Done;
        break;
    }
    case DeviceTarget::Kind::Other:
        break;
    }
    qToLittleEndian<uint32_t>(received, base + kReadLengthOffset);
    return PrinterDataReply{kErrorSuccess, kRegDword, QByteArray(ok ? "\x01\0\0\0" : "\0\0\0\0", 4),
                            4};
}

} // namespace ps
