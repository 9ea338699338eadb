// Saves a PNG of each window of the program on a printer of the demo site: the main view's
// pages, the item dialog of each item they offer (the nozzle-check page among them), every
// step of each maintenance wizard, the group margin dialogs of the items with a sub-group
// (the card and certificate-book dialog in both layouts), the head serial number
// dialog and the waiting window. Runs start-up as the program does, then takes the pictures
// instead of running the message loop. Message boxes go to the dialog log or standard error.
//
//   screenshots OUTPUT_FOLDER PRINTER [PAGE]
#include "messages/MessageTable.h"
#include "app/Startup.h"
#include "platform/Platform.h"
#include "sim/SelectPlatform.h"
#include "scheme/ProcessValues.h"
#include "ui/item/ItemDialogChoice.h"
#include "ui/common/QtUiServices.h"
#include "ui/main/UiWindowFactory.h"
#include "ui/inkjet/settings/DryClockDialogs.h"
#include "ui/item/uHeadsn.h"
#include "ui/groups/uInvoiceTypeSetGroup.h"
#include "ui/main/uMain2.h"
#include "ui/groups/uSetGroupItem.h"
#include "ui/item/uSetItem.h"
#include "ui/common/uWaiting.h"
#include "ui/inkjet/adjust/uHorizontal.h"
#include "ui/inkjet/adjust/uInkSet.h"
#include "ui/inkjet/counters/uInquiry.h"
#include "ui/inkjet/counters/uInquiry2.h"

#include <QApplication>
#include <QDir>
#include <QGroupBox>
#include <QHash>
#include <QMessageBox>
#include <QPainter>
#include <QPixmap>
#include <cstdio>

namespace {

class ScreenshotFactory : public ps::UiWindowFactory {
public:
    explicit ScreenshotFactory(QString folder) : m_folder(std::move(folder)) {}

    int exec() override
    {
        ps::TfrmMainView2* view = mainView();
        if (!view)
            return ps::kExitFailed;
        for (int guard = 0; guard < 4; ++guard) {
            const uint8_t page = ps::CurrentPage;
            save(view, QStringLiteral("main-page%1").arg(page));
            saveItemDialogs(view, page);
            // The page button's group is gone where no page follows.
            const auto* pageGroup = view->findChild<QGroupBox*>(QStringLiteral("grp2"));
            if (!pageGroup || pageGroup->isHidden() || page == 0)
                break;
            view->btnModeClick();
        }
        saveWizardSteps(view);
        saveGroupDialogs(view);
        ps::THeadSNForm headSn;
        headSn.show();
        save(&headSn, QStringLiteral("head-sn"));
        ps::TfrmWaiting waiting(ps::CurrentPrinter);
        waiting.show();
        save(&waiting, QStringLiteral("waiting"));
        saveMessageBoxes();
        return m_saved > 0 ? ps::kExitOk : ps::kExitFailed;
    }

private:
    void saveItemDialogs(ps::TfrmMainView2* view, uint8_t page)
    {
        const QString model = ps::SchemeOptions->GlobalInfos().SettingCommand;
        for (int i = 0; i < ps::SchemeOptions->GetItemLength(page); ++i) {
            ps::TSettingItem item;
            ps::SchemeOptions->GetItem(page, i, item);
            const ps::ItemDialog kind = ps::ItemDialogFor(item, model);
            ps::CurrentItem = i;
            if (kind != ps::ItemDialog::ItemSettingOrWizard) {
                saveAdjustDialog(view, kind, page, i);
                saveInkjetDialog(view, kind, page, i);
                continue;
            }
            ps::TfrmSetItem dialog(view);
            dialog.show();
            save(&dialog, QStringLiteral("item-page%1-%2").arg(page).arg(i, 2, 10, QLatin1Char('0')));
            dialog.hide();
        }
    }

    // Every step of every wizard of the step table, on the maintenance page's item of that stem
    // or else on its first item of the same kind (a head or a cartridge change). The steps are
    // set on the dialog directly: nothing is sent to the printer and no serial number asked.
    void saveWizardSteps(QWidget* owner)
    {
        constexpr uint8_t kMaintenance = 99;
        QHash<QString, int> byStem;
        int firstHead = -1;
        int firstBox = -1;
        for (int i = 0; i < ps::SchemeOptions->GetItemLength(kMaintenance); ++i) {
            ps::TSettingItem item;
            ps::SchemeOptions->GetItem(kMaintenance, i, item);
            int* first = item.Icon == u"Ink_Changehead"  ? &firstHead
                         : item.Icon == u"Ink_Changebox" ? &firstBox
                                                         : nullptr;
            if (!first)
                continue;
            if (*first < 0)
                *first = i;
            byStem.insert(item.Name.mid(4), i);
        }
        const uint8_t page = ps::CurrentPage;
        ps::CurrentPage = kMaintenance;
        for (const QString& stem : ps::InkWizard::stems()) {
            const std::optional<ps::InkWizard> wizard = ps::InkWizard::forStem(stem);
            const int index = byStem.value(stem, wizard->changesHead() ? firstHead : firstBox);
            if (index < 0)
                continue;
            ps::CurrentItem = index;
            ps::TfrmSetItem dialog(owner);
            dialog.show();
            for (int step = 1; step <= wizard->stepCount(); ++step) {
                dialog.ShowWizardStep(*wizard, step);
                save(&dialog,
                     QStringLiteral("wizard-%1-%2").arg(stem).arg(step, 2, 10, QLatin1Char('0')));
            }
            dialog.hide();
        }
        ps::CurrentPage = page;
    }

    // The dialogs the items with a sub-group open after a set, captioned with a value of the
    // item that opens them.
    void saveGroupDialogs(QWidget* owner)
    {
        for (uint8_t page : {uint8_t(100), uint8_t(99), uint8_t(0)}) {
            for (int i = 0; i < ps::SchemeOptions->GetItemLength(page); ++i) {
                ps::TSettingItem item;
                ps::SchemeOptions->GetItem(page, i, item);
                const QStringList titles = item.RuleValues.RuleTitle;
                if (item.iSubGroup <= 0 || titles.isEmpty())
                    continue;
                ps::TFormSetGroupItem group(owner);
                // The generic dialog shows the values below the card forms of sub-group 64.
                const int generic = item.iSubGroup == 64 ? std::min<int>(2, titles.size() - 1) : 0;
                if (group.SetParameters(titles[generic], item.iSubGroup)) {
                    group.show();
                    save(&group, QStringLiteral("group%1").arg(item.iSubGroup));
                    group.hide();
                }
                if (item.iSubGroup != 64)
                    continue;
                ps::TfrmInvoiceType_SetGruop form(owner);
                for (int index : {3, 4}) {
                    if (index >= titles.size())
                        continue;
                    form.ArrangePanels(index);
                    form.setWindowTitle(titles[index]);
                    form.show();
                    save(&form, QStringLiteral("group64-form%1").arg(index));
                    form.hide();
                }
            }
        }
    }

    // Dry time, clock, locks, direct setting, feed precision, firmware version, deep clean:
    // shown as the main view opens them, with the values the demo printer gives.
    void saveInkjetDialog(ps::TfrmMainView2* view, ps::ItemDialog kind, uint8_t page, int index)
    {
        ps::CurrentItem = index;
        const std::unique_ptr<QDialog> dialog = ps::CreateDryClockDialog(kind, view);
        if (!dialog)
            return;
        dialog->show();
        save(dialog.get(),
             QStringLiteral("dialog-page%1-%2").arg(page).arg(index, 2, 10, QLatin1Char('0')));
        dialog->hide();
    }

    // The alignment, vertical adjustment and page counter dialogs, as each model lays them out.
    void saveAdjustDialog(ps::TfrmMainView2* view, ps::ItemDialog kind, uint8_t page, int item)
    {
        std::unique_ptr<QDialog> dialog;
        switch (kind) {
        case ps::ItemDialog::Alignment:
            dialog = std::make_unique<ps::TfrmInkSet>(view);
            break;
        case ps::ItemDialog::VerticalAdjustment:
            dialog = std::make_unique<ps::THorizontal>(view);
            break;
        case ps::ItemDialog::PageCounter:
            dialog = std::make_unique<ps::TInquiry>(view);
            break;
        case ps::ItemDialog::PageCounterNewerModels:
            dialog = std::make_unique<ps::TInquiry2>(view);
            break;
        default:
            return;
        }
        dialog->show();
        save(dialog.get(),
             QStringLiteral("ink-page%1-%2").arg(page).arg(item, 2, 10, QLatin1Char('0')));
        dialog->hide();
    }

    // The window's client area under a plain title bar with its caption, since offscreen
    // windows have no frame.
    // One box of each icon, the long read time-out text among them.
    void saveMessageBoxes()
    {
        const struct {
            QString text;
            ps::MessageIcon icon;
            ps::MessageButtons buttons;
            const char* name;
        } boxes[] = {
            {ps::MessageTable.SetPrinterSuccessI, ps::MessageIcon::Information,
             ps::MessageButtons::Ok, "box-information"},
            {ps::MessageTable.ReadTimeout, ps::MessageIcon::Warning, ps::MessageButtons::Ok,
             "box-warning"},
            {ps::MessageTable.PrinterNotFound, ps::MessageIcon::Error, ps::MessageButtons::Ok,
             "box-error"},
            {ps::MessageTable.PrinterStatusError, ps::MessageIcon::Question,
             ps::MessageButtons::OkCancel, "box-question"},
        };
        for (const auto& b : boxes) {
            const auto box =
                ps::MakeMessageBox(b.text, ps::MessageTable.HintTitle, b.icon, b.buttons, nullptr);
            box->show();
            save(box.get(), QLatin1String(b.name));
        }
    }

    void save(QWidget* window, const QString& name)
    {
        QApplication::processEvents();
        const QPixmap client = window->grab();
        constexpr int kTitleBar = 24;
        QPixmap picture(client.width(), client.height() + kTitleBar);
        picture.fill(QColor(0x3A, 0x4A, 0x5C));
        QPainter painter(&picture);
        painter.drawPixmap(0, kTitleBar, client);
        painter.setPen(Qt::white);
        painter.drawText(QRect(8, 0, client.width() - 16, kTitleBar), Qt::AlignVCenter,
                         window->windowTitle());
        painter.end();
        const QString path = m_folder + u'/' + name + QStringLiteral(".png");
        if (picture.save(path)) {
            ++m_saved;
            std::printf("%s\n", qPrintable(path));
        }
    }

    QString m_folder;
    int m_saved = 0;
};

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments().mid(1);
    if (args.size() < 2) {
        std::fprintf(stderr, "usage: screenshots OUTPUT_FOLDER PRINTER [PAGE]\n");
        return ps::kExitUsage;
    }
    QDir().mkpath(args[0]);
    ps::Status ready = ps::LoadMessageTable(QStringLiteral("RESSTRING"));
    if (ready)
        ready = ps::sim::installPlatformFromEnvironment();
    if (!ready) {
        std::fprintf(stderr, "screenshots: %s\n", qPrintable(ready.error()));
        return ps::kExitFailed;
    }
    ScreenshotFactory factory(args[0]);
    ps::RegisterWindowFactory(&factory);
    const int status = ps::RunStartup(args.mid(1));
    ps::RegisterWindowFactory(nullptr);
    return status;
}
