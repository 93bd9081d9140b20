// Password characters per second against the random source's raw bytes per second. The composer
// should make at least half as many characters as the source makes bytes.
#include "PasswordComposer.h"

#include <benchmark/benchmark.h>

#include <array>
#include <cstdio>
#include <map>
#include <string>

namespace {

void BM_GeneratePassword50From74(benchmark::State& state)
{
    TSodiumRandomSource source;
    TGeneratorOptions options;
    options.SetChecked(TBox::cb_Namber, true);
    options.SetChecked(TBox::cb_RusAlf, true);
    for (auto _ : state)
        benchmark::DoNotOptimize(GeneratePassword(options, MaxLength, source));
    state.counters["chars/s"] =
        benchmark::Counter(double(state.iterations()) * MaxLength, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_GeneratePassword50From74);

void BM_RandomBytes64(benchmark::State& state)
{
    TSodiumRandomSource source;
    std::array<std::uint8_t, 64> chunk{};
    for (auto _ : state) {
        source.Fill(chunk);
        benchmark::DoNotOptimize(chunk);
    }
    state.counters["bytes/s"] =
        benchmark::Counter(double(state.iterations()) * chunk.size(), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_RandomBytes64);

// Prints as usual and keeps each run's rate so the ratio can be given at the end.
class TRateReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs)
            for (const auto& [name, counter] : run.counters)
                rates[name] = counter.value;
    }
    std::map<std::string, double> rates;
};

}  // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    TRateReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const double chars = reporter.rates["chars/s"];
    const double bytes = reporter.rates["bytes/s"];
    if (chars > 0 && bytes > 0)
        std::printf("\npassword characters/s %.3g, source bytes/s %.3g, ratio %.2f (target >= 0.50)\n", chars,
                    bytes, chars / bytes);
    benchmark::Shutdown();
    return 0;
}
