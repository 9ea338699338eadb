#pragma once

#include <QString>
#include <stdexcept>

namespace ps {

// A fault the program raises rather than returns: a printer that cannot be reached by a
// self-contained operation, a short write, a broken internal promise. The text is shown as it
// stands.
class PrinterError : public std::runtime_error {
public:
    explicit PrinterError(const QString& text)
        : std::runtime_error(text.toStdString()), m_text(text)
    {
    }
    const QString& text() const { return m_text; }

private:
    QString m_text;
};

// The text of a self-contained USB operation whose printer cannot be opened.
inline QString printerNotFoundText()
{
    return QStringLiteral("没有找到打印机，请确认打印机已正常开机并连接好USB线！");
}

} // namespace ps
