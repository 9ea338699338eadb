// Whole runs of the program as processes: a snapshot export and compare of a 15-item page next
// to a mode-101 read of the same page, on a printer without latency; and the same on the
// built-in demo site's printer as it is (7 items, its pause before each read).
#include "WholeRuns.h"

#include <QCoreApplication>
#include <benchmark/benchmark.h>

namespace {

using Bench = ps::bench::WholeRuns;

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
