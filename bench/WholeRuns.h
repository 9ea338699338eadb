#pragma once

// Whole runs of the program as processes, on a site of one 15-item printer without latency
// ("Bench") or on the built-in demo site: the folders, site and environment they share.
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

namespace ps::bench {

inline QByteArray schemeOf15Items()
{
    QByteArray text = "[GlobalSettings]\nPrinterName=Veltrani Bench\nSettingCommand=7B15\n"
                      "SleepBeforeRead=0\nMenuVersion=0\n[BaseSection]\nItemCount=15\n";
    for (int n = 1; n <= 15; ++n) {
        const QByteArray code = QByteArray::number(0x10 + n, 16).toUpper();
        text += "[BaseItem" + QByteArray::number(n).rightJustified(2, '0') + "]\nName=Item" +
                QByteArray::number(n) + "\nTitle.EN=Item " + QByteArray::number(n) +
                "\nGetInstruction=" + code + "\nSetInstruction=1B 1D 1E 05 04 " + code +
                "\nRuleType=ENUM\nRule.EN=0=Off\\r1=On\\r2=Auto\nDefault=1\n";
    }
    return text;
}

struct WholeRuns {
    QTemporaryDir dir;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();

    WholeRuns()
    {
        write(u"Bench_Settings.Dat"_qs, schemeOf15Items());
        write(u"site.ini"_qs, siteText());
        env.insert(u"TMPDIR"_qs, dir.path());
        env.insert(u"XDG_RUNTIME_DIR"_qs, dir.path());
        env.insert(u"XDG_STATE_HOME"_qs, dir.filePath(u"state"_qs));
        env.insert(u"PRINTER_SETTINGS_DIALOG_LOG"_qs, dir.filePath(u"dialogs.log"_qs));
        // The built-in demo site when no site file is given, not the machine's printers.
        env.insert(u"PRINTER_SETTINGS_PLATFORM"_qs, u"sim"_qs);
        for (const char16_t* variable :
             {u"DISPLAY", u"WAYLAND_DISPLAY", u"QT_QPA_PLATFORM", u"PRINTER_SETTINGS_TRACE"})
            env.remove(QString::fromUtf16(variable));
    }
    // The Bench site; extra lines go into its device's section.
    static QByteArray siteText(const QByteArray& deviceLines = {})
    {
        return "[Printer.Bench]\nPort=USB001\nDriver=Veltrani Bench\n"
               "Scheme=Bench_Settings.Dat\n[Device.b]\nPort=USB001\n"
               "DeviceFile=dev-b\nScheme=Bench_Settings.Dat\n" +
               deviceLines;
    }
    void write(const QString& name, const QByteArray& bytes)
    {
        QFile file(dir.filePath(name));
        if (file.open(QIODevice::WriteOnly))
            file.write(bytes);
    }
    // The program's exit status; on the Bench site unless demoSite, or on the given site file.
    int run(const QStringList& arguments, bool demoSite, const QString& siteFile = {})
    {
        QProcessEnvironment e = env;
        if (!demoSite)
            e.insert(u"PRINTER_SETTINGS_SITE"_qs,
                     siteFile.isEmpty() ? dir.filePath(u"site.ini"_qs) : siteFile);
        QProcess process;
        process.setProcessEnvironment(e);
        process.start(QStringLiteral(PS_PROGRAM), arguments);
        process.waitForFinished(30000);
        return process.exitCode();
    }
};

} // namespace ps::bench
