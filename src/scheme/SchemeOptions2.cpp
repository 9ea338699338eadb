/*
 * Fills the scheme model from INI files and answers questions about its items by page number.
 * LoadFromFile leads to LoadDriverSettings, which sets the device settings and index item 100;
 * LoadPrinterMenu leads to LoadSettings, which replaces the six item lists and index items 0 and
 * 99. Both also set the language tail that picks the translated keys. Access to list items goes
 * through listOfPage, so a page it does not know behaves like one without items.
 */
#include "SchemeOptions2.h"

#include "ItemRules.h"
#include "SchemeCodePage.h"
#include "comm/CommandFrames.h"
#include "messages/MessageTable.h"
#include "platform/IniFile.h"

#include <QFileInfo>
#include <QLocale>

#include <array>
#include <charconv>

namespace ps {

namespace {

// A date and time in the user's locale format: the short date, then the time with or without
// seconds, or the date alone.
std::optional<QDateTime> localeDateTime(const QString& text)
{
    if (text.isEmpty())
        return std::nullopt;
    const QLocale locale;
    QString longTime = locale.timeFormat(QLocale::LongFormat);
    longTime.remove(QStringLiteral(" t")); // the time-zone name is never written
    const QString shortDate = locale.dateFormat(QLocale::ShortFormat);
    // The formats run from the fullest to the shortest, because a text has to match a format as a
    // whole: one without seconds fails the first and is caught by the second. A date alone gives
    // midnight of that day.
    for (const QString& format : {shortDate + u' ' + longTime,
                                  shortDate + u' ' + locale.timeFormat(QLocale::ShortFormat),
                                  shortDate}) {
        const QDateTime moment = locale.toDateTime(text, format);
        if (moment.isValid())
            return moment;
    }
    return std::nullopt;
}

// Sets only the four texts of a button and leaves the item's other fields as they are. Title and
// Note are looked up with the language tail, Name and Icon without it.
void readButtonKeys(const IniFile& ini, QStringView section, const QString& tail,
                    TSettingItem& item)
{
    const IniSection s = ini.section(section);
    item.Name = s.readString(u"Name", {});
    item.Icon = s.readString(u"Icon", {});
    item.Title = s.readString(QString(QStringLiteral("Title") + tail), {});
    item.Note = s.readString(QString(QStringLiteral("Note") + tail), {});
}

// Values that many items repeat (rule types, icons) share one string instead of one copy per
// item; a text not seen before is kept while there is room.
class SharedValues {
public:
    QString value(const IniSection& section, QStringView key)
    {
        const auto text = section.view(key);
        if (!text)
            return {};
        // Comparing the view first means that no string is made for a text already known.
        // Returning the known QString shares its data, since Qt copies strings only when one is
        // changed.
        for (const QString& known : m_known)
            if (known == *text)
                return known;
        QString copy = text->toString();
        // The limit also bounds the search above to 32 comparisons per lookup. Once the table is
        // full, new texts are still returned correctly, only not shared.
        if (m_known.size() < kMaxKnown)
            m_known.push_back(copy);
        return copy;
    }

private:
    static constexpr size_t kMaxKnown = 32;
    std::vector<QString> m_known;
};

// Ties together what one item list needs: the section that holds its ItemCount, the prefix of its
// item sections and the member that receives it. With maintenance set, the Explain text is read as
// well.
struct ListLayout {
    const char* listSection;
    const char* itemPrefix;
    ArrSettingItems TSchemeOptions2::*list;
    bool maintenance;
};

// The name of an item's section: the list's prefix and the item's number with at least two
// digits ("BaseItem07"), written into the buffer (room for any prefix of ListLayout and any
// 32-bit number).
QStringView itemSectionName(const char* prefix, int32_t n, std::array<char16_t, 48>& buffer)
{
    // The result points into the caller's buffer, so it holds only until the next call with that
    // buffer. The longest prefix, "MaintenanceItem", has 15 characters and a 32-bit number at most
    // 11, so 26 of the 48 places are used at most.
    size_t length = 0;
    for (const char* c = prefix; *c; ++c)
        buffer[length++] = char16_t(*c);
    char digits[12];
    const auto end = std::to_chars(digits, digits + sizeof digits, n).ptr;
    // A single digit gets a leading zero; longer numbers stay as they are, so 7 gives "07" and 123
    // gives "123".
    if (end - digits < 2)
        buffer[length++] = u'0';
    for (const char* c = digits; c != end; ++c)
        buffer[length++] = char16_t(*c);
    return QStringView(buffer.data(), qsizetype(length));
}

} // namespace

// An empty name or a path that is not a file counts as success and leaves the model as it was.
// Only a file that exists but cannot be read as an INI file is a failure.
Status TSchemeOptions2::LoadFromFile(const QString& FileName)
{
    if (FileName.isEmpty() || !QFileInfo(FileName).isFile())
        return {};
    const auto ini = IniFile::fromFile(FileName, schemeCodePage());
    if (!ini)
        return fail(ini.error());
    LoadDriverSettings(&*ini);
    return {};
}

Status TSchemeOptions2::LoadPrinterMenu(const QString& FileName)
{
    if (FileName.isEmpty() || !QFileInfo(FileName).isFile())
        return {};
    const auto ini = IniFile::fromFile(FileName, schemeCodePage());
    if (!ini)
        return fail(ini.error());
    // Unlike the driver settings, the item lists can be refused for their content, so the status
    // is passed on.
    return LoadSettings(&*ini);
}

void TSchemeOptions2::LoadDriverSettings(const IniFile* Ini)
{
    if (!Ini)
        return;
    const IniFile& ini = *Ini;
    // Has to be set before the index item is read below, whose Title, Note and Rule keys end in
    // this tail.
    m_strLangStrTail = LanguageTail(QStringLiteral("."));
    const IniSection g = ini.section(u"GlobalSettings");
    auto str = [&](const char16_t* key, const char16_t* fallback) {
        return g.readString(QStringView(key), QString::fromUtf16(fallback));
    };
    auto num = [&](const char16_t* key, int32_t fallback) {
        return g.readInteger(QStringView(key), fallback);
    };
    auto flag = [&](const char16_t* key, bool fallback) {
        return g.readBool(QStringView(key), fallback);
    };
    TTagSections& s = m_Sections;
    s.PrinterName = str(u"PrinterName", u"Veltrani Printer");
    s.MenuVersion = num(u"MenuVersion", 0);
    s.nSectionCount = uint32_t(num(u"SectionCount", 0));
    s.EnterInstruction = str(u"EnterInstruction", u"1B 1D 1E 05 01 1B 1D 1F");
    s.SaveInstruction = str(u"SaveInstruction", u"1B 1D 1E 05 02 1B 1D 1F");
    s.InstructionTail = str(u"InstructionTail", u"1B 1D 1F");
    s.InstructionGetValueClass = str(u"GetInstructionClass", u"1B 1D 1E 05 03");
    s.AffirmReadDisable = flag(u"AffirmReadDisable", false);
    s.ReadOnLastFail = num(u"ReadOnLastFail", 1);
    s.TimeOutItem = num(u"TimeOutItem", 3000);
    s.TimeOutPage = num(u"TimeOutPage", 3500);
    s.WriteReadDelay = uint32_t(num(u"WriteReadDelay", 0));
    s.ReadMenuDelay = uint32_t(num(u"ReadMenuDelay", 1000));
    s.SleepBeforeRead = uint32_t(num(u"SleepBeforeRead", 30));
    s.ClearBeforeReadMenu = flag(u"ClearBeforeReadMenu", true);
    s.MultiReadRetry = flag(u"MultiReadRetry", false);
    s.CleanSleeptime = uint32_t(num(u"CleanSleeptime", 150));
    s.DeepcleanSleeptime = uint32_t(num(u"DeepcleanSleeptime", 400));
    s.RollercleanTime = uint32_t(num(u"RollercleanTime", 150));
    s.ChangeHeadTime = uint32_t(num(u"ChangeHeadTime", 1200));
    s.ChangeBoxTime = uint32_t(num(u"ChangeBoxTime", 500));
    s.DeepcleanIntervaltime = uint32_t(num(u"DeepcleanIntervaltime", 12));
    // A date that is missing or fits none of the locale's formats is replaced by the moment of
    // loading.
    s.LastDeepcleantime = localeDateTime(str(u"LastDeepcleantime", u""))
                              .value_or(QDateTime::currentDateTime());
    s.NewPrinterSleeptime = uint32_t(num(u"NewPrinterSleeptime", 200));
    s.DriverVersion = str(u"DriverVersion", u"1.0.0.1");
    s.WebAddress = str(u"WebAddress", u"https://www.veltrani.example/support");
    s.SettingCommand = str(u"SettingCommand", u"3C10");
    s.PrinterType = str(u"PrinterType", u"4");
    s.ScreenUnlockCode = str(u"ScreenUnlockCode", u"5A A5");
    s.LenBM = num(u"LenBM", 0);
    s.LenLock = num(u"LenLock", 279);
    // Turned into bytes here, while the instructions above stay hex text. The default is five
    // bytes long, which is why the entry count of a page reply stands at offset 5.
    s.ReturnPrefix = HexStrToAnsi(str(u"ReturnPrefix", u"1B 1D 1E 05 03"), false);

    TSettingItem& index = m_IndexItems[100];
    // Of the texts read here only Icon lasts: Name, Title and Note are set again from
    // AdjustSetting just below.
    readButtonKeys(ini, u"BaseItemME", m_strLangStrTail, index);
    const IniSection a = ini.section(u"AdjustSetting");
    index.Name = a.readString(u"Name", {});
    index.Title = a.readString(QString(QStringLiteral("Title") + m_strLangStrTail), {});
    index.Note = a.readString(QString(QStringLiteral("Note") + m_strLangStrTail), {});
    index.RuleCount = a.readInteger(u"RuleCount", 3);
    index.RuleString = a.readString(QString(QStringLiteral("Rule") + m_strLangStrTail), {});
    index.GetInstruction = a.readString(u"GetInstruction", {});
    index.SetInstruction = a.readString(u"SetInstruction", {});
    index.SelectItem = a.readString(u"SelectItem", {});
    index.SelectItemCount = a.readInteger(u"SelectItemCount", 5);
    index.ValueMin = a.readInteger(u"ValueMin", -30);
    index.ValueMax = a.readInteger(u"ValueMax", 30);
}

Status TSchemeOptions2::LoadSettings(const IniFile* Ini)
{
    if (!Ini)
        return {};
    const IniFile& ini = *Ini;
    const QString tail = LanguageTail(QStringLiteral("."));
    const QString titleKey = QStringLiteral("Title") + tail;
    const QString noteKey = QStringLiteral("Note") + tail;
    const QString explainKey = QStringLiteral("Explain") + tail;
    const QString ruleKey = QStringLiteral("Rule") + tail;

    // The position in this table also selects the slot in lists, both while reading and when the
    // lists are moved into the model.
    static const ListLayout layouts[] = {
        {"BaseSection", "BaseItem", &TSchemeOptions2::m_BaseItems, false},
        {"AdvanceSection", "AdvanceItem", &TSchemeOptions2::m_AdvanceItems, false},
        {"MaintenanceSection", "MaintenanceItem", &TSchemeOptions2::m_Maintenance, true},
        {"SubGroup01", "SubGroup01Item", &TSchemeOptions2::m_CustomItems, false},
        {"SubGroup02", "SubGroup02Item", &TSchemeOptions2::m_CustomItems2, false},
        {"SubGroup64", "SubGroup64Item", &TSchemeOptions2::m_CustomItems64, false},
    };
    // Every list is read before any is replaced, so a malformed file leaves the model whole.
    std::array<ArrSettingItems, std::size(layouts)> lists;
    // The parser and the shared texts serve all six lists, so a rule type that occurs in several
    // of them is still stored once.
    const ItemRuleParser rules;
    SharedValues repeated;
    std::array<char16_t, 48> sectionName;
    for (size_t l = 0; l < std::size(layouts); ++l) {
        const ListLayout& layout = layouts[l];
        const QString listSection = QLatin1String(layout.listSection);
        const int32_t count = ini.section(listSection).readInteger(u"ItemCount", 0);
        // Checked before the resize, so that a wrong number in the file cannot ask for a huge
        // list. A missing ItemCount reads as 0 and gives an empty list.
        if (count < 0 || count > kMaxItemsPerList)
            return fail(QStringLiteral("[%1] ItemCount=%2 is not a number of items (0 to %3).")
                            .arg(listSection)
                            .arg(count)
                            .arg(kMaxItemsPerList));
        ArrSettingItems& items = lists[l];
        items.resize(size_t(count));
        IniSection s = ini.section(u"");
        for (int32_t n = 1; n <= count; ++n) {
            // Sections are numbered from 1 and positions from 0, so BaseItem01 fills position 0.
            s = ini.section(itemSectionName(layout.itemPrefix, n, sectionName), s);
            TSettingItem& item = items[size_t(n - 1)];
            if (!s.exists()) {
                // Every key of an item without a section takes its default: no rule, one
                // parameter byte, the value 0.
                item.nParameterByte = 1;
                // The slot stays in the list, so numbers and positions keep matching: without a
                // BaseItem02 section, BaseItem03 is still at position 2.
                continue;
            }
            item.TaskIndex = s.readInteger(u"TaskIndex", 0);
            item.Name = s.readString(u"Name", {});
            item.Icon = repeated.value(s, u"Icon");
            item.Title = s.readString(titleKey, {});
            item.Note = s.readString(noteKey, {});
            if (layout.maintenance)
                item.Explain = s.readString(explainKey, {});
            item.GetInstruction = s.readString(u"GetInstruction", {});
            item.SetInstruction = s.readString(u"SetInstruction", {});
            // This number later decides how GetTitleFromValue reads the item's value: as one
            // choice for 1 or 2, as a set of bits for 3.
            item.nParameterByte = uint32_t(s.readInteger(u"ParameterCount", 1));
            item.RuleType = repeated.value(s, u"RuleType");
            item.RuleString = s.readString(ruleKey, {});
            item.ValueDefault = s.readInteger(u"Default", 0);
            item.iSubGroup = s.readInteger(u"SubGroup", 0);
            // Until the printer has been read, the current value is the scheme's default.
            item.ValueCurrent = item.ValueDefault;
            // Comes last because the parser is handed the item with its rule type and rule text
            // already filled in. The message names the section as the file does, with the number
            // padded to two digits.
            if (const Status parsed = rules.parse(item); !parsed)
                return fail(QStringLiteral("[%1%2] %3")
                                .arg(QLatin1String(layout.itemPrefix),
                                     QString::number(n).rightJustified(2, u'0'), parsed.error()));
        }
    }

    // Nothing from here on can return a failure, so the tail, the buttons and the lists change
    // together or not at all.
    m_strLangStrTail = tail;
    readButtonKeys(ini, u"BaseItem00", tail, m_IndexItems[0]);
    readButtonKeys(ini, u"BaseItem99", tail, m_IndexItems[99]);
    // A list whose section is absent from the new file is replaced by an empty one, so nothing of
    // an earlier menu remains. References to single items taken before this do not survive it.
    for (size_t l = 0; l < std::size(layouts); ++l)
        this->*(layouts[l].list) = std::move(lists[l]);
    return {};
}

// The one place that maps page numbers to lists. It gives null for any other number, so callers
// must test the pointer before they use it.
const ArrSettingItems* TSchemeOptions2::listOfPage(uint8_t page) const
{
    switch (page) {
    case 0:
        return &m_AdvanceItems;
    // These three pages share one list, so a value stored through one of them shows on the others
    // too.
    case 1:
    case 100:
    case 101:
        return &m_BaseItems;
    case 99:
        return &m_Maintenance;
    // The numbers of the custom pages are 127 plus the SubGroup number: 128 is SubGroup01, 129 is
    // SubGroup02 and 191 is SubGroup64.
    case 128:
        return &m_CustomItems;
    case 129:
        return &m_CustomItems2;
    case 191:
        return &m_CustomItems64;
    default:
        return nullptr;
    }
}

ArrSettingItems* TSchemeOptions2::listOfPage(uint8_t page)
{
    // Casting const away is allowed here because this overload is only called on a model that is
    // not const; it saves a second copy of the page table.
    return const_cast<ArrSettingItems*>(std::as_const(*this).listOfPage(page));
}

void TSchemeOptions2::GetIndexItem(uint8_t page, TSettingItem& item) const
{
    // An unknown page resets the item to its defaults, whereas GetItem leaves the caller's item
    // untouched. Using find avoids adding an entry for the page.
    const auto it = m_IndexItems.find(page);
    item = it != m_IndexItems.end() ? it->second : TSettingItem{};
}

bool TSchemeOptions2::GetItem(uint8_t page, int32_t index, TSettingItem& item) const
{
    const ArrSettingItems* list = listOfPage(page);
    if (!list || index < 0 || size_t(index) >= list->size())
        return false;
    // The caller gets a copy, so changes to it do not reach the model; SetItem_ValueCurrent is the
    // way to change a current value.
    item = (*list)[size_t(index)];
    return true;
}

int32_t TSchemeOptions2::GetItemLength(uint8_t page) const
{
    const ArrSettingItems* list = listOfPage(page);
    return list ? int32_t(list->size()) : 0;
}

void TSchemeOptions2::SetItem_ValueCurrent(uint8_t page, int32_t index, int32_t value)
{
    ArrSettingItems* list = listOfPage(page);
    // A page or index that does not exist is ignored without a sign to the caller.
    if (list && index >= 0 && size_t(index) < list->size())
        (*list)[size_t(index)].ValueCurrent = value;
}

void TSchemeOptions2::GetTitleFromValue(uint8_t page, int32_t index, QString& title,
                                        int32_t value) const
{
    // Cleared first, so every early return, and a value that matches no rule value, gives an empty
    // title.
    title.clear();
    const ArrSettingItems* list = listOfPage(page);
    if (!list || index < 0 || size_t(index) >= list->size())
        return;
    const TSettingItem& item = (*list)[size_t(index)];
    const TTagItemRuleValues& rule = item.RuleValues;
    // The item's own count may be larger than the list of values, and the smaller of the two keeps
    // the loop inside it.
    const qsizetype count = qMin(qsizetype(item.nRuleValueCount), rule.RuleValue.size());
    switch (item.nParameterByte) {
    case 1:
    case 2:
        // The loop does not stop at a match, so when a value occurs twice the title of its last
        // position is the one returned. A position beyond the titles gives an empty one.
        for (qsizetype i = 0; i < count; ++i)
            if (rule.RuleValue[i] == value)
                title = rule.RuleTitle.value(i);
        return;
    case 3: {
        QStringList set;
        // At most 24 choices fit in three bytes, and the limit also keeps the shift below from
        // going negative.
        const qsizetype n = qMin<qsizetype>(item.nRuleValueCount, 24);
        for (qsizetype k = 1; k <= n; ++k)
            if (uint32_t(value) & (1u << (24 - k)))
                set.append(QString::number(k));
        title = set.isEmpty() ? MessageTable.NO : set.join(QStringLiteral(", "));
        return;
    }
    default:
        return;
    }
}

QByteArray TSchemeOptions2::HexString2AnsiString(const QString& strHexString,
                                                 bool bVisibleConv) const
{
    return HexStrToAnsi(strHexString, bVisibleConv);
}

int32_t TSchemeOptions2::FindMem(QByteArrayView pSub, QByteArrayView pMem) const
{
    // The ps:: is needed: without it the name would find this method itself, which would then call
    // itself without end.
    return ps::FindMem(pSub, pMem);
}

} // namespace ps
