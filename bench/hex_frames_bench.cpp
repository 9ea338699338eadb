// Turning instruction strings into bytes: a 255-item get-values request in each variant.
#include "comm/CommandFrames.h"

#include <benchmark/benchmark.h>

namespace {

// Each benchmark below builds this text before its timed loop starts, so what is timed is the
// conversion alone.
QString bigRequest()
{
    QStringList codes;
    // The codes run from "00" to "FE"; padding gives each two digits, so 10 becomes "0A".
    for (int i = 0; i < 255; ++i)
        codes.append(QString::number(i, 16).toUpper().rightJustified(2, u'0'));
    return ps::BuildGetValuesRequest(QStringLiteral("1B 1D 1E 05 03"), codes,
                                     QStringLiteral("1B 1D 1F"))
        .value();
}

void BM_Lenient(benchmark::State& state)
{
    const QString text = bigRequest();
    // DoNotOptimize uses the result, so the compiler cannot drop the conversion as dead work.
    for (auto _ : state)
        benchmark::DoNotOptimize(ps::HexStrToAnsi(text));
}
BENCHMARK(BM_Lenient);

void BM_ZeroFilled(benchmark::State& state)
{
    const QString text = bigRequest();
    for (auto _ : state)
        benchmark::DoNotOptimize(ps::HexStrToBytesZeroFilled(text));
}
BENCHMARK(BM_ZeroFilled);

void BM_FixedStride(benchmark::State& state)
{
    const QString text = bigRequest();
    for (auto _ : state)
        benchmark::DoNotOptimize(ps::HexStrToBytesFixedStride(text));
}
BENCHMARK(BM_FixedStride);

} // namespace

BENCHMARK_MAIN();
