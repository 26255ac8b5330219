// Runs the benchmarks and then prints what a composed frame costs in units of
// the two page copies it cannot avoid.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>

// Keeps the seconds per iteration of every plain run it reports.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      if (run.run_type == Run::RT_Iteration && !run.error_occurred && run.iterations > 0) {
        seconds[run.benchmark_name()] = run.real_accumulated_time / static_cast<double>(run.iterations);
      }
    }
  }
  std::map<std::string, double> seconds;
};

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  auto frame = reporter.seconds.find("ComposedFrame/manual_time");
  auto copies = reporter.seconds.find("TwoPageCopies");
  if (frame != reporter.seconds.end() && copies != reporter.seconds.end() && copies->second > 0) {
    std::printf("\ncomposed frame / two page copies: %.2f (goal: at most 2)\n", frame->second / copies->second);
  }
  benchmark::Shutdown();
  return 0;
}
