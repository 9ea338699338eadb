#pragma once

#include "platform/Result.h"

#include <QByteArray>
#include <QByteArrayView>
#include <cstdint>

// The replies of a menu download, read from memory: the model reply, the menu read reply and
// the zlib payload that holds the menu. They read only inside the bytes they are given.
namespace ps {

// The unpacked menu may be at most this large.
inline constexpr uint32_t kMaxMenuBytes = 8 * 1024 * 1024;

// What the menu read reply says.
struct MenuReply {
    // The menu length the printer announced after the reply head.
    uint32_t total = 0;
    // The whole menu did not come in this reply: `total` bytes are to be read again.
    bool needsSecondRead = false;
    // The menu data of this reply, when it came whole (empty when a second read is needed).
    QByteArray data;
};

// The model name from the reply to the model query: the printer proves itself with the
// little-endian CRC-32 of `challenge`; four bytes later (two bytes, then N) come N name bytes,
// at most 32, ending at a zero byte.
Result<QByteArray> ParseModelReply(QByteArrayView reply, QByteArrayView challenge);

// The menu read reply: head 1B 1D 1E 06 03, the announced length (32 bits, low byte first),
// two bytes, then the data up to the reply's last byte, which is not part of it.
Result<MenuReply> ParseMenuReply(QByteArrayView reply);

// Whether the bytes read so far hold the whole menu read reply: its head, the announced length,
// the menu data and the one byte after it; or the head alone when the whole reply could not fit
// `capacity` bytes (the data then comes in a read of its own); or the tail after a zero length.
bool MenuReplyComplete(QByteArrayView reply, qsizetype capacity);

// Whether the bytes end with the frame tail 1B 1D 1F, as a reply frame does.
bool EndsWithFrameTail(QByteArrayView reply);

// The menu from its payload: 4A 5A 01 00 somewhere in `data`, a 16-byte header holding the
// unpacked length at 4 (1 to kMaxMenuBytes: an empty menu is no menu), then a zlib stream
// that inflates to exactly that length.
Result<QByteArray> UnpackMenuPayload(QByteArrayView data);

} // namespace ps
