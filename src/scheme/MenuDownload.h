#pragma once

#include "platform/Result.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <cstdint>
#include <functional>
#include <optional>

namespace ps {

// One exchange of a menu download: the hex command to send (empty: read only), the bytes
// wanted, whether the printer's input is cleared first and the time added to the time-out.
struct MenuRequest {
    QString command;
    int32_t readLength = 0;
    bool resetFirst = false;
    int32_t extraTimeout = 0;
    // When the bytes so far are the whole reply (nothing: the exchange's own rule).
    std::function<bool(QByteArrayView)> complete;
};

// Sends a request and gives back the reply bytes, or nothing when the exchange failed.
using MenuExchange = std::function<std::optional<QByteArray>(const MenuRequest&)>;

// The scheme's settings that shape the exchanges.
struct MenuDownloadSettings {
    bool clearBeforeReadMenu = false;
    int32_t writeReadDelay = 0;
    int32_t readMenuDelay = 0;
};

// The longest a whole menu download may take, all its exchanges together (a 32 KB menu in
// pieces of 512 bytes every 600 ms takes about 40 s).
inline constexpr int64_t kMenuDownloadLimitMs = 90000;

struct DownloadedMenu {
    QByteArray model;
    QByteArray menu;
};

// The bytes each exchange asks for: the reply may hold one byte less.
inline constexpr int32_t kMenuReadLength = 32768;

// The model query with its CRC-checked challenge, the menu read (and a second read for a long
// menu), then the payload unpacked. `modelKnown` hears the model name as soon as the model
// query succeeded, before the menu is read, whatever happens after.
Result<DownloadedMenu> DownloadMenu(const MenuExchange& exchange,
                                    const MenuDownloadSettings& settings,
                                    const std::function<void(const QByteArray&)>& modelKnown = {});

} // namespace ps
