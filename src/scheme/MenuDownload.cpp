// Fetching the printer's own menu: the exchanges in order, the replies read by the menu
// parsers, and the forwarder that writes the state file and the menu file.
#include "MenuDownload.h"
#include "MenuParsers.h"
#include "ProcessValues.h"
#include "SchemeOptions2.h"
#include "comm/CommandFrames.h"
#include "comm/ThreadRWPrinter.h"
#include "platform/OwnFiles.h"
#include "platform/Platform.h"
#include "platform/ProfileWriter.h"

#include <QFile>

namespace ps {

Result<DownloadedMenu> DownloadMenu(const MenuExchange& exchange,
                                    const MenuDownloadSettings& settings,
                                    const std::function<void(const QByteArray&)>& modelKnown)
{
    // The model query: the printer proves itself with the CRC-32 of our challenge.
    const QByteArray challenge = TSchemeOptions2::MenuChallenge();
    const QString query = QStringLiteral("1B 1D 1E 04 0F 08 ") + BytesToHexText(challenge) +
                          QStringLiteral(" 1B 1D 1F");
    const auto modelReply =
        exchange({query, kMenuReadLength, settings.clearBeforeReadMenu, settings.writeReadDelay,
                  EndsWithFrameTail});
    if (!modelReply)
        return fail(QStringLiteral("stage 0: the model cannot be obtained from the printer"));
    auto model = ParseModelReply(*modelReply, challenge);
    if (!model)
        return fail(model.error());
    if (modelKnown)
        modelKnown(*model);

    const auto menuReply =
        exchange({QStringLiteral("1B 1D 1E 06 03 1B 1D 1F"), kMenuReadLength, false,
                  settings.readMenuDelay, [](QByteArrayView bytes) {
                      return MenuReplyComplete(bytes, kMenuReadLength - 1);
                  }});
    if (!menuReply)
        return fail(QStringLiteral("stage 1: no data can be read from the printer"));
    auto reply = ParseMenuReply(*menuReply);
    if (!reply)
        return fail(reply.error());

    QByteArray data = std::move(reply->data);
    if (reply->needsSecondRead) {
        // A long menu: read the announced length again, without writing anything.
        const uint32_t total = reply->total;
        const auto second =
            exchange({QString(), int32_t(qMin<uint32_t>(total, uint32_t(INT32_MAX))), false, 10});
        if (!second)
            return fail(QStringLiteral(
                "stage 2: after the length was obtained, the file cannot be fetched"));
        if (uint32_t(second->size()) != total)
            return fail(
                QStringLiteral(
                    "stage 2: the length from the printer [%1] and the length read [%2] differ")
                    .arg(total)
                    .arg(second->size()));
        data = *second;
    }

    auto menu = UnpackMenuPayload(data);
    if (!menu)
        return fail(menu.error());
    return DownloadedMenu{std::move(*model), std::move(*menu)};
}

QByteArray TSchemeOptions2::MenuChallenge()
{
    return QByteArray("\x3A\x91\x5C\x07\xE4\x28\x6B\xD3", 8);
}

bool TSchemeOptions2::GetPrinterMenuResources()
{
    const QString printer = CurrentPrinter;
    const QString menuFile = MenuFilePath();
    const QString stateFile = PrinterStateFilePath();
    // Nothing is written before the name is known to be a file name in a folder of the
    // user's own; the cached menu stays until a whole new one replaces it.
    if (!IsPlainFileName(printer)) {
        m_strMenuError = QStringLiteral("the printer name \"%1\" cannot name a file").arg(printer);
        return false;
    }
    if (const auto folder = MakeWorkFolder(); !folder) {
        m_strMenuError = folder.error();
        return false;
    }
    Platform::ui().showWaiting(printer);

    // One bound for the whole download, whose exchanges each have their own: a printer that
    // trickles bytes cannot hold the program beyond it.
    const TRWPrinter::TaskDeadline deadline(Platform::clock().monotonicMs() + kMenuDownloadLimitMs);
    const MenuExchange exchange = [&](const MenuRequest& r) -> std::optional<QByteArray> {
        if (deadline.passed())
            return std::nullopt;
        QByteArray buffer(kMenuReadLength, '\0');
        int32_t readLength = r.readLength;
        if (!DoWriteAndReadPrinter(printer, r.command, buffer.data(), kMenuReadLength - 1,
                                   readLength, true, r.resetFirst, r.extraTimeout, false,
                                   r.complete))
            return std::nullopt;
        buffer.truncate(qBound(0, readLength, kMenuReadLength));
        return buffer;
    };
    const MenuDownloadSettings settings{m_Sections.ClearBeforeReadMenu,
                                        int32_t(m_Sections.WriteReadDelay),
                                        int32_t(m_Sections.ReadMenuDelay)};
    const auto writeModel = [&](const QByteArray& model) {
        // One value: WriteProfileString keeps line breaks in the model out of the file.
        WriteProfileString(stateFile, QStringLiteral("PrinterInfo"), QStringLiteral("PrinterName"),
                           QString::fromLocal8Bit(model));
    };
    const Status written = [&]() -> Status {
        const auto menu = DownloadMenu(exchange, settings, writeModel);
        if (!menu)
            return fail(menu.error());
        // Written beside and renamed: the menu file appears whole or not at all.
        if (const Status saved = WriteFileAtomically(menuFile, menu->menu); !saved)
            return fail(QStringLiteral("the menu file ") + saved.error());
        return {};
    }();
    m_strMenuError = written           ? QString()
                     : deadline.passed() ? QStringLiteral("the menu download did not end within "
                                                          "%1 s: %2")
                                               .arg(kMenuDownloadLimitMs / 1000)
                                               .arg(written.error())
                                         : written.error();

    Platform::ui().hideWaiting();
    return bool(written);
}

} // namespace ps
