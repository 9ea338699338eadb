/*
 * Turns a printer's settings into a JSON snapshot and back, and refuses a snapshot as a whole when
 * a check on it fails. Reading goes from the size-limited file to the parsed document, then
 * through one Fields reader for the root and one for each item. A reader remembers its first
 * problem and from then on hands out empty values, so the parser can read several fields in a row
 * and test failed() once. Values taken from a reader count only while failed() is false.
 */
#include "Snapshot.h"

#include "platform/OwnFiles.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>
#include <cmath>
#include <optional>

namespace ps {

namespace {

const QString kFormatName = QStringLiteral("printer-settings snapshot");

// A JSON number that is a whole number within [min, max].
std::optional<int64_t> wholeNumber(const QJsonValue& value, int64_t min, int64_t max)
{
    if (!value.isDouble())
        return std::nullopt;
    const double d = value.toDouble();
    // The range is tested before the cast, since casting a double that int64_t cannot hold is
    // undefined. 3.0 gives 3; 3.5 gives nothing. The bounds are compared as doubles too, which is
    // exact for the 32-bit ranges used here.
    if (!std::isfinite(d) || d != std::floor(d) || d < double(min) || d > double(max))
        return std::nullopt;
    return int64_t(d);
}

// Hex byte pairs separated by single blanks, as schemes write their instructions.
bool isHexInstruction(const QString& text)
{
    const QStringList pairs = text.split(u' ');
    for (const QString& pair : pairs) {
        // split keeps empty parts, so a doubled, leading or trailing blank yields a part of size 0
        // and the text is refused; "1B 40" passes, "1B 4" does not.
        if (pair.size() != 2)
            return false;
        for (QChar c : pair) {
            const char16_t u = c.unicode();
            if (!((u >= u'0' && u <= u'9') || (u >= u'A' && u <= u'F') || (u >= u'a' && u <= u'f')))
                return false;
        }
    }
    return !text.isEmpty();
}

// Reads the fields of one JSON object; the first problem is kept and named with its place.
class Fields {
public:
    Fields(const QJsonObject& object, QString place) : m_object(object), m_place(std::move(place))
    {
    }

    QString string(const char* key)
    {
        const QJsonValue value = m_object.value(QLatin1String(key));
        if (!present(key, value))
            return {};
        if (!value.isString())
            return problem(QStringLiteral("\"%1\" is not a text").arg(QLatin1String(key))),
                   QString();
        return value.toString();
    }

    // Returns 0 on failure, which is also a legal value for some fields, so callers check failed()
    // before they rely on it.
    int64_t integer(const char* key, int64_t min, int64_t max)
    {
        const QJsonValue value = m_object.value(QLatin1String(key));
        if (!present(key, value))
            return 0;
        const auto number = wholeNumber(value, min, max);
        if (!number) {
            problem(QStringLiteral("\"%1\" is not a whole number from %2 to %3")
                        .arg(QLatin1String(key))
                        .arg(min)
                        .arg(max));
            return 0;
        }
        return *number;
    }

    QJsonArray array(const char* key)
    {
        const QJsonValue value = m_object.value(QLatin1String(key));
        if (!present(key, value))
            return {};
        if (!value.isArray())
            problem(QStringLiteral("\"%1\" is not a list").arg(QLatin1String(key)));
        return value.toArray();
    }

    // Keeps the first problem only.
    void problem(const QString& text)
    {
        if (m_error.isEmpty())
            m_error = m_place.isEmpty() ? text : m_place + QStringLiteral(": ") + text;
    }
    bool failed() const { return !m_error.isEmpty(); }
    const QString& error() const { return m_error; }

private:
    // True only when the key exists and nothing has failed before. A defined value still yields
    // false after a problem, and that is what makes the getters go quiet.
    bool present(const char* key, const QJsonValue& value)
    {
        if (!value.isUndefined())
            return !failed();
        problem(QStringLiteral("\"%1\" is missing").arg(QLatin1String(key)));
        return false;
    }

    QJsonObject m_object;
    QString m_place;
    QString m_error;
};

} // namespace

// The parser below and the --pages option both use this list, and their error texts repeat the
// numbers. A new page has to be added to those texts as well, and kMaxSnapshotItems is worked out
// for six pages.
bool IsSnapshotPage(int64_t page)
{
    return page == 0 || page == 99 || page == 100 || page == 128 || page == 129 || page == 191;
}

QByteArray SnapshotToJson(const Snapshot& snapshot)
{
    QJsonArray items;
    for (const SnapshotItem& item : snapshot.items) {
        items.append(QJsonObject{
            {QStringLiteral("page"), int(item.page)},
            {QStringLiteral("index"), int(item.index)},
            {QStringLiteral("title"), item.title},
            {QStringLiteral("setInstruction"), item.setInstruction},
            {QStringLiteral("value"), int(item.value)},
            {QStringLiteral("valueTitle"), item.valueTitle},
        });
    }
    // The time is written in UTC to whole seconds, so a snapshot read back has lost any
    // milliseconds and may not compare equal to the one written.
    const QJsonObject root{
        {QStringLiteral("format"), kFormatName},
        {QStringLiteral("formatVersion"), snapshot.formatVersion},
        {QStringLiteral("programVersion"), snapshot.programVersion},
        {QStringLiteral("printer"), snapshot.printer},
        {QStringLiteral("modelCode"), snapshot.modelCode},
        {QStringLiteral("scheme"), snapshot.scheme},
        {QStringLiteral("time"), snapshot.time.toUTC().toString(Qt::ISODate)},
        {QStringLiteral("items"), items},
    };
    return QJsonDocument(root).toJson(QJsonDocument::Indented);
}

Result<Snapshot> SnapshotFromJson(const QByteArray& json)
{
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(json, &parseError);
    if (parseError.error != QJsonParseError::NoError)
        return fail(QStringLiteral("not valid JSON: %1 at byte %2")
                        .arg(parseError.errorString())
                        .arg(parseError.offset));
    if (!document.isObject())
        return fail(QStringLiteral("not a snapshot: the JSON is not an object"));

    Fields root(document.object(), QString());
    Snapshot snapshot;
    // The left side runs first, so failed() already covers this read: a missing "format" is
    // reported as missing rather than as a wrong format.
    if (root.string("format") != kFormatName && !root.failed())
        root.problem(QStringLiteral("not a snapshot: \"format\" is not \"%1\"").arg(kFormatName));
    snapshot.formatVersion = int(root.integer("formatVersion", 1, INT32_MAX));
    // Checked before the fields that follow, so a file of a newer format is refused for its
    // version and not for some field that format changed or dropped.
    if (!root.failed() && snapshot.formatVersion > kSnapshotFormatVersion)
        root.problem(QStringLiteral("\"formatVersion\" %1 is newer than this program reads (%2)")
                         .arg(snapshot.formatVersion)
                         .arg(kSnapshotFormatVersion));
    snapshot.programVersion = root.string("programVersion");
    snapshot.printer = root.string("printer");
    snapshot.modelCode = root.string("modelCode");
    snapshot.scheme = root.string("scheme");
    const QString time = root.string("time");
    if (!root.failed()) {
        snapshot.time = QDateTime::fromString(time, Qt::ISODate);
        if (!snapshot.time.isValid())
            root.problem(
                QStringLiteral("\"time\" is not a date and time (ISO 8601): %1").arg(time));
    }
    const QJsonArray items = root.array("items");
    if (!root.failed() && items.size() > kMaxSnapshotItems)
        root.problem(QStringLiteral("\"items\" holds %1 items, more than %2")
                         .arg(items.size())
                         .arg(kMaxSnapshotItems));
    // Nothing below runs with a bad header or too long a list, which also bounds the reserve and
    // the loop at kMaxSnapshotItems.
    if (root.failed())
        return fail(root.error());

    QSet<qint64> places;
    snapshot.items.reserve(size_t(items.size()));
    for (qsizetype i = 0; i < items.size(); ++i) {
        const QString place = QStringLiteral("items[%1]").arg(i);
        if (!items[i].isObject())
            return fail(place + QStringLiteral(": not an object"));
        Fields fields(items[i].toObject(), place);
        SnapshotItem item;
        const int64_t page = fields.integer("page", 0, 255);
        if (!fields.failed() && !IsSnapshotPage(page))
            fields.problem(QStringLiteral("page %1 is not a settings page (0, 99, 100, 128, 129 "
                                          "or 191)")
                               .arg(page));
        item.page = uint8_t(page);
        item.index = int32_t(fields.integer("index", 0, 9999));
        item.title = fields.string("title");
        item.setInstruction = fields.string("setInstruction");
        if (!fields.failed() && !isHexInstruction(item.setInstruction))
            fields.problem(QStringLiteral("\"setInstruction\" is not hex byte pairs: %1")
                               .arg(item.setInstruction));
        item.value = int32_t(fields.integer("value", INT32_MIN + 1, INT32_MAX));
        item.valueTitle = fields.string("valueTitle");
        // The key packs both numbers into one: page 100, index 5 gives 100 * 2^32 + 5 =
        // 429496729605. The index is 0 to 9999 here, so it cannot spill into the page's bits, and
        // two items share a key only when both parts match.
        if (!fields.failed() && places.contains(qint64(item.page) << 32 | item.index))
            fields.problem(
                QStringLiteral("item %1 of page %2 is named twice").arg(item.index).arg(item.page));
        if (fields.failed())
            return fail(fields.error());
        places.insert(qint64(item.page) << 32 | item.index);
        snapshot.items.push_back(std::move(item));
    }
    return snapshot;
}

// Puts the path in front of either failure and tells them apart: "cannot be read" for the file
// itself, "cannot be used" for what it holds.
Result<Snapshot> ReadSnapshotFile(const QString& path)
{
    const auto bytes = ReadRegularFile(path, kMaxSnapshotBytes, true);
    if (!bytes)
        return fail(
            QStringLiteral("the snapshot %1 cannot be read: %2").arg(path, bytes.error()));
    auto snapshot = SnapshotFromJson(*bytes);
    if (!snapshot)
        return fail(
            QStringLiteral("the snapshot %1 cannot be used: %2").arg(path, snapshot.error()));
    return snapshot;
}

} // namespace ps
