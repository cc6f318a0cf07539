#include <benchmark/benchmark.h>

#include "sim/SimEngine.h"

namespace {

// One poll-sized request through the simulator, as every test transaction does.
void BM_SimEngineRead(benchmark::State& state) {
    pelm::sim::SimEngine engine;
    pelm::sim::ControllerSpec spec;
    spec.family = pelm::sim::Family::Tarv;
    engine.add(1, spec);
    engine.setRequestLogLimit(1000);
    const QByteArray request = pelm::sim::encodeRequest(1, 4, 0x1100, 32);
    for (auto _ : state) {
        benchmark::DoNotOptimize(engine.handle(request));
    }
}
BENCHMARK(BM_SimEngineRead);

}  // namespace
