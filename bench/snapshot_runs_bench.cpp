// Whole runs of the program as processes: a snapshot export and compare of a 15-item page next
// to a mode-101 read of the same page, on a printer without latency; and the same on the
// built-in demo site's printer as it is (7 items, its pause before each read).
#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

QByteArray schemeOf15Items()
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

struct Bench {
    QTemporaryDir dir;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();

    Bench()
    {
        write(u"Bench_Settings.Dat"_qs, schemeOf15Items());
        write(u"site.ini"_qs, "[Printer.Bench]\nPort=USB001\nDriver=Veltrani Bench\n"
                              "Scheme=Bench_Settings.Dat\n[Device.b]\nPort=USB001\n"
                              "DeviceFile=dev-b\nScheme=Bench_Settings.Dat\n");
        env.insert(u"TMPDIR"_qs, dir.path());
        env.insert(u"XDG_RUNTIME_DIR"_qs, dir.path());
        env.insert(u"XDG_STATE_HOME"_qs, dir.filePath(u"state"_qs));
        env.insert(u"PRINTER_SETTINGS_DIALOG_LOG"_qs, dir.filePath(u"dialogs.log"_qs));
        // The built-in demo site when no site file is given, not the machine's printers.
        env.insert(u"PRINTER_SETTINGS_PLATFORM"_qs, u"sim"_qs);
        for (const char16_t* variable : {u"DISPLAY", u"WAYLAND_DISPLAY", u"QT_QPA_PLATFORM"})
            env.remove(QString::fromUtf16(variable));
    }
    void write(const QString& name, const QByteArray& bytes)
    {
        QFile file(dir.filePath(name));
        if (file.open(QIODevice::WriteOnly))
            file.write(bytes);
    }
    // The program's exit status.
    int run(const QStringList& arguments, bool demoSite)
    {
        QProcessEnvironment e = env;
        if (!demoSite)
            e.insert(u"PRINTER_SETTINGS_SITE"_qs, dir.filePath(u"site.ini"_qs));
        QProcess process;
        process.setProcessEnvironment(e);
        process.start(QStringLiteral(PS_PROGRAM), arguments);
        process.waitForFinished(30000);
        return process.exitCode();
    }
};

Bench& bench()
{
    static Bench b;
    return b;
}

void runEach(benchmark::State& state, const QStringList& arguments, bool demoSite, int status)
{
    for (auto _ : state) {
        if (bench().run(arguments, demoSite) != status) {
            state.SkipWithError("the run did not end as expected");
            break;
        }
    }
}

void BM_Mode101(benchmark::State& state)
{
    runEach(state, {u"Bench"_qs, u"101"_qs}, false, 0);
}
void BM_Export(benchmark::State& state)
{
    runEach(state, {u"--export"_qs, u"Bench"_qs, bench().dir.filePath(u"bench.json"_qs)}, false, 0);
}
void BM_Compare(benchmark::State& state)
{
    bench().run({u"--export"_qs, u"Bench"_qs, bench().dir.filePath(u"bench.json"_qs)}, false);
    runEach(state, {u"--compare"_qs, u"Bench"_qs, bench().dir.filePath(u"bench.json"_qs)}, false,
            0);
}
void BM_DemoMode101(benchmark::State& state)
{
    runEach(state, {u"Demo Printer"_qs, u"101"_qs}, true, 0);
}
void BM_DemoExport(benchmark::State& state)
{
    runEach(state, {u"--export"_qs, u"Demo Printer"_qs, bench().dir.filePath(u"demo.json"_qs)},
            true, 0);
}
void BM_DemoCompare(benchmark::State& state)
{
    bench().run({u"--export"_qs, u"Demo Printer"_qs, bench().dir.filePath(u"demo.json"_qs)}, true);
    runEach(state, {u"--compare"_qs, u"Demo Printer"_qs, bench().dir.filePath(u"demo.json"_qs)},
            true, 0);
}

// Processes: wall time counts, not this process's CPU time.
BENCHMARK(BM_Mode101)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(40);
BENCHMARK(BM_Export)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(40);
BENCHMARK(BM_Compare)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(40);
BENCHMARK(BM_DemoMode101)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(40);
BENCHMARK(BM_DemoExport)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(40);
BENCHMARK(BM_DemoCompare)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(40);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
