#pragma once

#include "MenuParsers.h"
#include "SettingItem.h"
#include "TagSections.h"
#include "comm/UsbExchange.h"
#include "platform/Result.h"

#include <QString>
#include <cstdint>
#include <map>

namespace ps {

class IniFile;

// The scheme model: the global parameters of a printer's scheme and its item lists, page by
// page. Page 0 holds the advanced items, pages 1, 100 and 101 the base items, 99 the
// maintenance items, 128, 129 and 191 the sub-groups 1, 2 and 64.
class TSchemeOptions2 {
public:
    // A list may hold at most this many items; a larger ItemCount is refused.
    static constexpr int32_t kMaxItemsPerList = 10000;

    // Reads GlobalSettings, BaseItemME and AdjustSetting when the file exists. Fails, with the
    // reason, only when an existing file cannot be read.
    Status LoadFromFile(const QString& FileName);
    // Reads the item lists when the file exists. Fails, with the reason, when an existing file
    // cannot be read or its lists are malformed; the lists then stay as they were.
    Status LoadPrinterMenu(const QString& FileName);

    void LoadDriverSettings(const IniFile* Ini);
    Status LoadSettings(const IniFile* Ini);

    const TTagSections& GlobalInfos() const { return m_Sections; }
    void SetAffirmReadDisableStatus(bool bStatus) { m_Sections.AffirmReadDisable = bStatus; }

    void GetIndexItem(uint8_t page, TSettingItem& item) const;
    // Copies the item when the index is inside the page's list; otherwise leaves it unchanged
    // and returns false.
    bool GetItem(uint8_t page, int32_t index, TSettingItem& item) const;
    int32_t GetItemLength(uint8_t page) const;
    void SetItem_ValueCurrent(uint8_t page, int32_t index, int32_t value);

    // The title of a value of an item, or an empty title.
    void GetTitleFromValue(uint8_t page, int32_t index, QString& title, int32_t value) const;

    // ---- Reading and writing values (the printer is CurrentPrinter) ----

    // One exchange through the USB worker with the printer of that number in the vendor
    // library's list. readLength: bytes wanted on entry, bytes copied into reply on return.
    // `complete` tells when the bytes so far are a whole reply (see TRWPrinter).
    bool DoWriteAndReadPrinter(int32_t usbPrinter, const QString& command, char* reply,
                               int32_t replySize, int32_t& readLength, bool read, bool resetFirst,
                               int32_t extraTimeout, bool findHead,
                               std::function<bool(QByteArrayView)> complete = {});
    // The same for a Windows printer: only when it is online on a USB port.
    bool DoWriteAndReadPrinter(const QString& printer, const QString& command, char* reply,
                               int32_t replySize, int32_t& readLength, bool read, bool resetFirst,
                               int32_t extraTimeout, bool findHead,
                               std::function<bool(QByteArrayView)> complete = {});
    bool WritePrinter(const char* pBufWrite, int32_t nBufWrite);
    bool WriteAndReadPrinter(const char* pBufWrite, int32_t nBufWrite, char* reply,
                             int32_t replySize, int32_t& readLength, bool findHead);
    // The value of the current item, read through the driver channel.
    bool GetItemValueFromPrinter(int32_t& iPrinterItemValue);
    // Reads every item of a page in one exchange and stores the values.
    bool GetPrinterValues_ForPage(int32_t usbPrinter, uint8_t page);
    // The page reply parser: bytes from the reply prefix on.
    void SetAllCurrentValues_ForPage(const char* bytes, int32_t count, uint8_t page);
    // Reads every item of a page from CurrentPrinter (online on a USB port) and stores the
    // values, or says why it could not.
    Status ReadPageFromPrinter(uint8_t page);
    // Reads the page and writes the current-values file; no file when the read fails. The
    // result is this run's own: whether it wrote the file, or why not.
    Status CreatePrinterValuesIni_ForPage(uint8_t page);
    // Downloads the printer's menu into the menu file (the work is DownloadMenu's). On failure
    // no menu file is left and MenuDownloadError() says at which stage it stopped.
    bool GetPrinterMenuResources();
    const QString& MenuDownloadError() const { return m_strMenuError; }
    // The challenge of the model query; the printer answers with its CRC-32.
    static QByteArray MenuChallenge();
    // The menu parsers' limit on the unpacked menu (one constant, in MenuParsers.h).
    static constexpr uint32_t kMaxMenuBytes = ps::kMaxMenuBytes;

    // Lenient hex conversion of an instruction string.
    QByteArray HexString2AnsiString(const QString& strHexString, bool bVisibleConv) const;
    int32_t FindMem(QByteArrayView pSub, QByteArrayView pMem) const;

private:
    // An exchange with this scheme's time-outs, recorded in the printer state file.
    UsbExchangeRequest usbRequest(int32_t usbPrinter, const QString& command, bool read,
                                  bool resetFirst, int32_t extraTimeout);
    static void storeValues(ArrSettingItems& items, const std::vector<int32_t>& values);
    // Reads every item of a page and stores the values, or says why it could not.
    Status readPageValues(int32_t usbPrinter, uint8_t page);
    const ArrSettingItems* listOfPage(uint8_t page) const;
    ArrSettingItems* listOfPage(uint8_t page);

    TTagSections m_Sections;
    QString m_strLangStrTail;
    QString m_strMenuError;
    // The index items of the pages (0 to 191) a scheme names: a few of them, so not an array of
    // all, which a run would clear and free for nothing.
    std::map<uint8_t, TSettingItem> m_IndexItems;
    ArrSettingItems m_BaseItems;
    ArrSettingItems m_AdvanceItems;
    ArrSettingItems m_Maintenance;
    ArrSettingItems m_CustomItems;
    ArrSettingItems m_CustomItems2;
    ArrSettingItems m_CustomItems64;
};

} // namespace ps
