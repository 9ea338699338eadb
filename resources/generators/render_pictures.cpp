// Renders the program's pictures from their drawings in resources/pictures into PNG files.
//   render_pictures OUTPUT_FOLDER DRAWING.svg...
// Each drawing "NAME.svg" becomes the file OUTPUT_FOLDER/NAME (no extension: resources are
// found by their bare name). The size follows from the name, see pictureSize(); every drawing
// is made at that size (its viewBox), so the picture is drawn one unit to one pixel.
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QRegularExpression>
#include <QSize>
#include <QString>
#include <QSvgRenderer>
#include <cstdio>

namespace {

const QSize kIconSize(46, 38);
const QSize kPageSize(330, 180);

// Page pictures ("IMG_" + the item's stem) and the steps of the head and ink-box wizards
// (stem + step number) are page-sized; every other picture is an item or page-button icon.
QSize pictureSize(const QString& name)
{
    static const QRegularExpression wizardStep(QStringLiteral("^CHANGE(HEAD|BOX)[A-Z0-9_]*[0-9]$"));
    if (name.startsWith(QLatin1String("IMG_")) || wizardStep.match(name).hasMatch())
        return kPageSize;
    return kIconSize;
}

bool fail(const QString& message)
{
    std::fprintf(stderr, "render_pictures: %s\n", qPrintable(message));
    return false;
}

bool render(const QString& svgPath, const QDir& outDir)
{
    const QString name = QFileInfo(svgPath).completeBaseName();
    static const QRegularExpression validName(QStringLiteral("^[A-Z0-9_]+$"));
    if (!validName.match(name).hasMatch())
        return fail(QStringLiteral("%1: picture names are upper-case letters, digits and _").arg(svgPath));

    QSvgRenderer svg(svgPath);
    if (!svg.isValid())
        return fail(QStringLiteral("%1: not a drawing that can be read").arg(svgPath));
    const QSize size = pictureSize(name);
    if (svg.viewBoxF().toRect() != QRect(QPoint(0, 0), size))
        return fail(QStringLiteral("%1: the viewBox must be 0 0 %2 %3")
                        .arg(svgPath)
                        .arg(size.width())
                        .arg(size.height()));

    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        svg.render(&painter, QRectF(QPointF(0, 0), QSizeF(size)));
    }
    const QString outPath = outDir.filePath(name);
    if (!image.convertToFormat(QImage::Format_ARGB32).save(outPath, "PNG"))
        return fail(QStringLiteral("cannot write %1").arg(outPath));
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: render_pictures OUTPUT_FOLDER DRAWING.svg...\n");
        return 2;
    }
    const QString outFolder = QString::fromLocal8Bit(argv[1]);
    if (!QDir().mkpath(outFolder)) {
        fail(QStringLiteral("cannot make %1").arg(outFolder));
        return 1;
    }
    const QDir outDir(outFolder);
    bool ok = true;
    for (int i = 2; i < argc; ++i)
        ok = render(QString::fromLocal8Bit(argv[i]), outDir) && ok;
    return ok ? 0 : 1;
}
