/*
 * Installs the recording UI and fixed-language system that tests run on, and provides small
 * helpers for files and UTF-16 text.
 */
#include "TestSupport.h"

#include "platform/TextCodec.h"

#include <QFile>

namespace ps::test {

namespace {

// Makes a part and keeps a pointer to it for the test.
template <typename Part, typename... Args>
std::unique_ptr<Part> makeKept(Part** keep, Args&&... args)
{
    auto part = std::make_unique<Part>(std::forward<Args>(args)...);
    *keep = part.get();
    return part;
}

} // namespace

// The raw pointers must be declared before the scoped members, whose initialisers fill them. The
// message table is loaded last because its language comes from the installed system.
TestPlatform::TestPlatform(uint16_t langId)
    : m_scopedUi(makeKept(&m_ui)), m_scopedSystem(makeKept(&m_system, langId))
{
    (void)LoadMessageTable(QStringLiteral("RESSTRING"));
}

QString writeFile(const QTemporaryDir& dir, const QString& name, const QByteArray& bytes)
{
    const QString path = dir.filePath(name);
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(bytes);
    return path;
}

QByteArray readFile(const QString& path)
{
    QFile file(path);
    // A missing file and an empty one look the same to the caller.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QByteArray utf16le(const QString& text)
{
    return QByteArray("\xFF\xFE", 2) + toUtf16LE(text);
}

} // namespace ps::test
