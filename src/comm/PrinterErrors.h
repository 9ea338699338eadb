#pragma once

#include <QString>

namespace ps {

// The text of a self-contained USB operation whose printer cannot be opened.
inline QString printerNotFoundText()
{
    return QStringLiteral("没有找到打印机，请确认打印机已正常开机并连接好USB线！");
}

} // namespace ps
