/*
 * Reads the total page counter with one request and puts it in the base dialog's box. FormShow
 * goes on to the read only when the printer is online, and btnTPageClick looks up the port again,
 * since the button also calls it alone.
 */
#include "uInquiry2.h"

#include "comm/inkjet/AdjustCodings.h"
#include "ui/inkjet/InkjetConventions.h"
#include "messages/MessageTable.h"

#include <QLineEdit>

namespace ps {

TInquiry2::TInquiry2(QWidget* owner) : TInquiryBase(owner)
{
    setObjectName(QStringLiteral("Inquiry2"));
}

void TInquiry2::FormShow()
{
    showItem();
    if (!inkjet::CheckOnline(inkjet::PortRecord::CurrentPort))
        return;
    showWebAddress();
    btnTPageClick();
}

void TInquiry2::btnTPageClick()
{
    const std::optional<QString> port = inkjet::CheckOnline();
    if (!port)
        return;
    // A port name with neither USB nor ZIZED gets an error box, and no request is sent.
    if (!port->contains(u"USB") && !port->contains(u"ZIZED")) {
        inkjet::Say(MessageTable.PortNotSupport, MessageIcon::Error);
        return;
    }
    const Result<QByteArray> reply =
        inkjet::Exchange(inkjet::CounterReadFrame(inkjet::kTotalCounter), 13);
    if (!reply)
        return;
    if (const std::optional<int32_t> value = inkjet::DecodeCounterReply(*reply))
        edtTPage->setText(QString::number(*value));
}

} // namespace ps
