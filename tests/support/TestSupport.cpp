#include "TestSupport.h"

#include "platform/TextCodec.h"

#include <QFile>

namespace ps::test {

namespace {

std::unique_ptr<RecordingUiServices> makeUi(RecordingUiServices** keep)
{
    auto ui = std::make_unique<RecordingUiServices>();
    *keep = ui.get();
    return ui;
}

} // namespace

TestPlatform::TestPlatform(uint16_t langId)
    : m_scopedUi(makeUi(&m_ui)), m_scopedSystem(std::make_unique<FixedLanguageSystem>(langId))
{
    LoadMessageTable(QStringLiteral("RESSTRING"));
}

QString writeFile(const QTemporaryDir& dir, const QString& name, const QByteArray& bytes)
{
    const QString path = dir.filePath(name);
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(bytes);
    return path;
}

QByteArray utf16le(const QString& text)
{
    return QByteArray("\xFF\xFE", 2) + toUtf16LE(text);
}

} // namespace ps::test
