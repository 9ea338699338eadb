#pragma once

#include "messages/MessageTable.h"

#include <QString>

namespace ps {

// The text of a self-contained USB operation whose printer cannot be opened.
inline QString printerNotFoundText()
{
    return DesignCaptions.PrinterNotFoundUsb;
}

// The text of a write that the printer took only in part.
inline QString shortWriteText(int32_t written)
{
    return DesignCaptions.DataWriteFailed.arg(written);
}

} // namespace ps
