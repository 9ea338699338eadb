// What recording costs a whole run: mode 101 on the 15-item printer without latency and on
// the demo site's printer, each without and with --trace, measured side by side in one run of
// this program; and the same read answered from its recording (Replay=).
#include "WholeRuns.h"

#include <QCoreApplication>
#include <benchmark/benchmark.h>

namespace {

using ps::bench::WholeRuns;

WholeRuns& runs()
{
    static WholeRuns r;
    return r;
}

QString traceFile()
{
    return runs().dir.filePath(u"run.trace"_qs);
}

void runEach(benchmark::State& state, const QStringList& arguments, bool demoSite,
             const QString& siteFile = {})
{
    for (auto _ : state) {
        if (runs().run(arguments, demoSite, siteFile) != 0) {
            state.SkipWithError("the run did not end as expected");
            break;
        }
    }
}

void BM_Mode101(benchmark::State& state)
{
    runEach(state, {u"Bench"_qs, u"101"_qs}, false);
}
void BM_Mode101Traced(benchmark::State& state)
{
    runEach(state, {u"--trace"_qs, traceFile(), u"Bench"_qs, u"101"_qs}, false);
}
void BM_Mode101Replayed(benchmark::State& state)
{
    const QString recording = runs().dir.filePath(u"replayed.trace"_qs);
    if (runs().run({u"--trace"_qs, recording, u"Bench"_qs, u"101"_qs}, false) != 0) {
        state.SkipWithError("the recording could not be made");
        return;
    }
    runs().write(u"replay.ini"_qs, WholeRuns::siteText("Replay=replayed.trace\n"));
    runEach(state, {u"Bench"_qs, u"101"_qs}, false, runs().dir.filePath(u"replay.ini"_qs));
}
void BM_DemoMode101(benchmark::State& state)
{
    runEach(state, {u"Demo Printer"_qs, u"101"_qs}, true);
}
void BM_DemoMode101Traced(benchmark::State& state)
{
    runEach(state, {u"--trace"_qs, traceFile(), u"Demo Printer"_qs, u"101"_qs}, true);
}

// Processes: wall time counts, not this process's CPU time.
BENCHMARK(BM_Mode101)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(40);
BENCHMARK(BM_Mode101Traced)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(40);
BENCHMARK(BM_Mode101Replayed)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(40);
BENCHMARK(BM_DemoMode101)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(40);
BENCHMARK(BM_DemoMode101Traced)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(40);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
