// One exchange through the driver data channel with a virtual printer that answers at once:
// the section, the printer-data request and the driver's side in the simulated spooler.
#include "comm/DriverChannel.h"
#include "platform/Platform.h"
#include "platform/RecordingUiServices.h"
#include "sim/SimSite.h"

#include <QDir>
#include <benchmark/benchmark.h>

namespace {

using namespace ps;

void BM_DriverWriteAndRead(benchmark::State& state)
{
    Platform::setUi(std::make_unique<RecordingUiServices>());
    sim::SiteConfig site = *sim::parseSite("[Printer.Bench]\nPort=ZIZED_10.0.0.9\n"
                                           "[Device.d]\nPort=ZIZED_10.0.0.9\nLatency=0\n",
                                           QDir::tempPath(), nullptr);
    sim::installSimulatedPlatform(std::make_shared<sim::SimSite>(site));
    const QString printer = QStringLiteral("Bench");
    // Get the values of one item: a whole reply frame comes back.
    const QByteArray command = QByteArray::fromHex("1B1D1E05030110" "1B1D1F");
    char reply[256];
    for (auto _ : state) {
        int32_t length = int32_t(sizeof reply);
        if (!DriverWriteAndRead(printer, command, length, reply, int32_t(sizeof reply)) ||
            length <= 0) {
            state.SkipWithError("the virtual printer did not answer");
            break;
        }
        benchmark::DoNotOptimize(reply);
    }
    Platform::endRun();
}
BENCHMARK(BM_DriverWriteAndRead)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
