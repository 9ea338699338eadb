#include "ValuesFile.h"

#include "messages/MessageTable.h"
#include "platform/OwnFiles.h"
#include "platform/ProfileWriter.h"

namespace ps {

QByteArray CurrentValuesText(const QString& timeText,
                             const std::vector<std::optional<QString>>& titles)
{
    QString text = QStringLiteral("[CurrentValues]\r\nTime = ") + timeText + QStringLiteral("\r\n");
    for (size_t i = 0; i < titles.size(); ++i) {
        text += QString::number(i) + QStringLiteral(" = ");
        if (const auto& title = titles[i]) {
            const qsizetype cut = title->indexOf(QStringLiteral(" ("));
            text += MessageTable.CurrentValue + (cut >= 0 ? title->left(cut + 1) : *title);
        }
        text += QStringLiteral("\r\n");
    }
    return text.toUtf8();
}

Status WriteCurrentValuesFile(const QString& path, const QString& timeText,
                              const std::vector<std::optional<QString>>& titles)
{
    // The system's reason ("No space left on device") comes with the path.
    if (const Status written = WriteFileAtomically(path, CurrentValuesText(timeText, titles));
        !written)
        return fail(QStringLiteral("the current-values file ") + written.error());
    return {};
}

} // namespace ps
