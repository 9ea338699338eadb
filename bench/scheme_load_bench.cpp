// Loading the item lists of a scheme: six lists of N items each, from bytes to model.
#include "platform/IniFile.h"
#include "platform/Platform.h"
#include "platform/RecordingUiServices.h"
#include "scheme/SchemeOptions2.h"

#include <benchmark/benchmark.h>

namespace {

// Writes the six list headers first, then the items of each list in the same order. Every item
// prefix is its list's name with "Item" in place of "Section", or added after a SubGroup name.
QByteArray makeScheme(int itemsPerList)
{
    QByteArray text = "[GlobalSettings]\r\nPrinterName=Bench\r\n";
    // Runs on across the lists and is cut to one byte when written: with 255 items a list, the
    // first list ends at fe, the second starts at ff and goes on with 00, so codes repeat between
    // lists.
    int code = 0;
    for (const char* list : {"BaseSection", "AdvanceSection", "MaintenanceSection", "SubGroup01",
                             "SubGroup02", "SubGroup64"}) {
        text += QByteArray("[") + list + "]\r\nItemCount=" + QByteArray::number(itemsPerList) +
                "\r\n";
    }
    for (const char* prefix : {"BaseItem", "AdvanceItem", "MaintenanceItem", "SubGroup01Item",
                               "SubGroup02Item", "SubGroup64Item"}) {
        for (int n = 1; n <= itemsPerList; ++n, ++code) {
            const QByteArray hex = QByteArray::number(code & 0xFF, 16).rightJustified(2, '0');
            // Padding sets a least width and never cuts: item 7 is headed BaseItem07, item 100
            // BaseItem100.
            text += "[" + QByteArray(prefix) + QByteArray::number(n).rightJustified(2, '0') +
                    "]\r\nName=Item" + QByteArray::number(n) + "\r\nIcon=10_FONT\r\n" +
                    "Title.EN=Setting " + QByteArray::number(n) + "\r\nNote.EN=A note\r\n" +
                    "GetInstruction=" + hex + "\r\nSetInstruction=1B 1D 1E 05 04 " + hex +
                    "\r\nParameterCount=1\r\nDefault=1\r\n";
            // Odd items get an ENUM rule and even ones a SERIAL rule, so a load goes through both
            // kinds equally. The doubled backslash puts a backslash and the letter r into the text
            // as the separator inside a rule; a real line break there would end the value.
            text += (n % 2) ? "RuleType=ENUM\r\nRule.EN=0=Off\\r1=On\\r2=Auto\r\n"
                            : "RuleType=SERIAL\r\nRule.EN=Min=0\\rMax=20\\rStep=1\\rDisplayAdd=0"
                              "\\rmmMultiply=0.125\\rTitle= dots\r\n";
        }
    }
    return text;
}

void BM_LoadSchemeLists(benchmark::State& state)
{
    ps::Platform::setUi(std::make_unique<ps::RecordingUiServices>());
    const QByteArray bytes = makeScheme(int(state.range(0)));
    // The parsed text and the scheme live for one iteration, so their destruction is timed along
    // with parsing and loading.
    for (auto _ : state) {
        const ps::IniFile ini = ps::IniFile::fromBytes(bytes);
        ps::TSchemeOptions2 scheme;
        scheme.LoadDriverSettings(&ini);
        if (!scheme.LoadSettings(&ini))
            state.SkipWithError("the scheme did not load");
        benchmark::DoNotOptimize(scheme.GetItemLength(100));
    }
    // N is the number of items in all six lists, 1530 for an argument of 255, and the linear fit
    // of the registration gives the time per item.
    state.SetComplexityN(state.range(0) * 6);
}
BENCHMARK(BM_LoadSchemeLists)
    ->Arg(255)
    ->Arg(2550)
    ->Arg(10000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

// Parsing the scheme's text alone, to set beside the whole load.
void BM_ParseSchemeText(benchmark::State& state)
{
    const QByteArray bytes = makeScheme(int(state.range(0)));
    for (auto _ : state) {
        // Freeing the parsed text falls inside the timing here too. For 255 items a list it holds
        // 1537 sections: one global, six lists and 1530 items.
        const ps::IniFile ini = ps::IniFile::fromBytes(bytes);
        benchmark::DoNotOptimize(ini.sectionCount());
    }
}
BENCHMARK(BM_ParseSchemeText)->Arg(255)->Arg(10000)->Unit(benchmark::kMillisecond);

// Freeing a loaded scheme alone, to set beside its loading.
void BM_FreeSchemeLists(benchmark::State& state)
{
    ps::Platform::setUi(std::make_unique<ps::RecordingUiServices>());
    const QByteArray bytes = makeScheme(int(state.range(0)));
    // Parsed once and shared by all iterations, as neither parsing nor loading is measured here.
    const ps::IniFile ini = ps::IniFile::fromBytes(bytes);
    for (auto _ : state) {
        state.PauseTiming();
        // Held by pointer so that the destructor runs at the reset, after timing has resumed, and
        // not at the end of the scope.
        auto scheme = std::make_unique<ps::TSchemeOptions2>();
        scheme->LoadDriverSettings(&ini);
        if (!scheme->LoadSettings(&ini))
            state.SkipWithError("the scheme did not load");
        state.ResumeTiming();
        scheme.reset();
    }
}
BENCHMARK(BM_FreeSchemeLists)->Arg(255)->Arg(10000)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    // Takes the library's own flags out of argv first; whatever is left counts as unrecognized and
    // ends the program with status 1.
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
