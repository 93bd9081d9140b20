// Password characters per second against the random source's raw bytes per second. The composer
// should make at least half as many characters as the source makes bytes. Both are measured in
// repetitions taken in random turn, and the ratio is of their medians, so that load from other
// processes falls on both alike.
#include "PasswordComposer.h"

#include <benchmark/benchmark.h>

#include <array>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace {

void BM_GeneratePassword50From74(benchmark::State& state)
{
    TSystemRandomSource source;
    TGeneratorOptions options;
    options.SetChecked(TBox::cb_Namber, true);
    options.SetChecked(TBox::cb_RusAlf, true);
    for (auto _ : state) {
        std::u16string password;
        GeneratePassword(options, MaxLength, source, password);
        benchmark::DoNotOptimize(password);
    }
    state.counters["chars/s"] =
        benchmark::Counter(double(state.iterations()) * MaxLength, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_GeneratePassword50From74);

void BM_RandomBytes64(benchmark::State& state)
{
    TSystemRandomSource source;
    std::array<std::uint8_t, 64> chunk{};
    for (auto _ : state) {
        source.Fill(chunk);
        benchmark::DoNotOptimize(chunk);
    }
    state.counters["bytes/s"] =
        benchmark::Counter(double(state.iterations()) * chunk.size(), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_RandomBytes64);

// Prints as usual and keeps each rate, its median when there are repetitions, for the ratio at the end.
class TRateReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs)
            if (run.run_type == Run::RT_Iteration || run.aggregate_name == "median")
                for (const auto& [name, counter] : run.counters)
                    rates[name] = counter.value;
    }
    std::map<std::string, double> rates;
};

}  // namespace

int main(int argc, char** argv)
{
    // Defaults first, so that the same options given on the command line win.
    std::vector<char*> args{argv[0]};
    char repetitions[] = "--benchmark_repetitions=9";
    char interleaving[] = "--benchmark_enable_random_interleaving=true";
    char aggregates[] = "--benchmark_display_aggregates_only=true";
    char minTime[] = "--benchmark_min_time=0.2";
    args.insert(args.end(), {repetitions, interleaving, aggregates, minTime});
    args.insert(args.end(), argv + 1, argv + argc);
    int count = static_cast<int>(args.size());
    benchmark::Initialize(&count, args.data());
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
