// Runs the benchmarks and then prints what a composed frame costs in units of
// the two page copies it cannot avoid.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>

#include "tools/export_options.h"

// Keeps the processor seconds per iteration of every plain run it reports:
// on a shared machine they vary less than the elapsed time.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      if (run.run_type == Run::RT_Iteration && !run.error_occurred && run.iterations > 0) {
        seconds[run.benchmark_name()] = run.cpu_accumulated_time / static_cast<double>(run.iterations);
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
  auto cycle = reporter.seconds.find("ComposedFramesOfACycle");
  auto copies = reporter.seconds.find("TwoPageCopies");
  if (cycle != reporter.seconds.end() && copies != reporter.seconds.end() && copies->second > 0) {
    double frame = cycle->second / FramesInFirstCycle;
    std::printf("\ncomposed frame %.2f us, two page copies %.2f us: ratio %.2f (goal: at most 2)\n", frame * 1e6,
                copies->second * 1e6, frame / copies->second);
  }
  benchmark::Shutdown();
  return 0;
}
