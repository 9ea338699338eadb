#pragma once

#include "ui/inkjet/counters/uInquiryBase.h"

namespace ps {

// The page counter of the newer models: the total, read when shown and on demand, without a
// waiting window, pause or busy check; a failed read leaves the box as it was.
class TInquiry2 : public TInquiryBase {
    Q_OBJECT
public:
    explicit TInquiry2(QWidget* owner = nullptr);

    void FormShow() override;
    void btnTPageClick() override;
};

} // namespace ps
