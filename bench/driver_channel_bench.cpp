// One exchange over the driver data channel with the demo printer of the simulated site,
// which answers without latency: the section written, the driver's request, the reply read.
#include "comm/DriverChannel.h"
#include "platform/Platform.h"
#include "platform/RecordingUiServices.h"
#include "sim/SimSite.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

using namespace ps;

void BM_DriverExchange(benchmark::State& state)
{
    Platform::setUi(std::make_unique<RecordingUiServices>());
    QTemporaryDir work;
    qputenv("TMPDIR", work.path().toUtf8());
    qputenv("XDG_STATE_HOME", work.filePath(QStringLiteral("state")).toUtf8());
    sim::installSimulatedPlatform(std::make_shared<sim::SimSite>(sim::demoSite()));
    // The value of one item of the demo printer.
    const QByteArray request("\x1B\x1D\x1E\x05\x03\x01\x10\x1B\x1D\x1F", 10);
    char reply[64] = {};
    for (auto _ : state) {
        int32_t length = sizeof reply;
        if (!DriverWriteAndRead(QStringLiteral("Demo Printer"), request, length, reply,
                                int32_t(sizeof reply)) ||
            length < 12) {
            state.SkipWithError("the exchange failed");
            break;
        }
    }
    Platform::endRun();
}
BENCHMARK(BM_DriverExchange)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
