/*
 * Each function hands CommandFrame the command bytes of one maintenance action and returns the
 * frame built from them; nothing is sent here.
 */
#include "MaintenanceFrames.h"

#include "comm/CommandFrames.h"

namespace ps::inkjet {

QByteArray HeadCleaningFrame()
{
    return CommandFrame({0x10, 0x01});
}

QByteArray DeepCleaningFrame()
{
    return CommandFrame({0x10, 0x02});
}

QByteArray BearingCleaningFrame()
{
    return CommandFrame({0x10, 0x06});
}

QByteArray NozzleCheckFrame()
{
    return CommandFrame({0x10, 0x09, 0x81});
}

QByteArray NozzleCheck3C12Frame()
{
    return CommandFrame({0x10, 0x09, 0x00});
}

QByteArray CartridgeChangeEndFrame(bool secondKind)
{
    // The second kind gets 10 07, the command in kFinishHeadChangeHex; the first gets 10 05, the
    // one in kStartCartridgeChangeHex.
    return CommandFrame({0x10, uint8_t(secondKind ? 0x07 : 0x05)});
}

QByteArray CartridgeChangeLeaveFrame()
{
    return CommandFrame({0x10, 0x08});
}

} // namespace ps::inkjet
