// Runs the benchmarks and then prints what a composed frame costs in units of
// the two page copies it cannot avoid.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "text/cycle.h"
#include "tools/export_options.h"

// The composed frame may cost at most this many times the two page copies.
constexpr double FrameRatioGoal = 1.8;

// Keeps the processor seconds per iteration of every plain run it reports,
// each repetition apart: on a shared machine they vary less than the elapsed
// time, and their median less than any one of them.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      if (run.error_occurred || run.iterations <= 0) continue;
      const double perIteration = run.cpu_accumulated_time / static_cast<double>(run.iterations);
      if (run.run_type == Run::RT_Iteration) {
        seconds[run.run_name.function_name].push_back(perIteration);
      } else if (run.aggregate_name == "median") {
        // Only the aggregates are reported (--benchmark_report_aggregates_only).
        medians[run.run_name.function_name] = perIteration;
        repetitions[run.run_name.function_name] = run.repetitions;
      }
    }
  }

  // The median over the repetitions of the named benchmark, or 0 if it did not run.
  double Median(const std::string& name) {
    if (medians.count(name) != 0) return medians[name];
    std::vector<double>& runs = seconds[name];
    if (runs.empty()) return 0;
    std::sort(runs.begin(), runs.end());
    const size_t middle = runs.size() / 2;
    return runs.size() % 2 == 1 ? runs[middle] : (runs[middle - 1] + runs[middle]) / 2;
  }

  size_t Repetitions(const std::string& name) {
    return medians.count(name) != 0 ? static_cast<size_t>(repetitions[name]) : seconds[name].size();
  }

 private:
  std::map<std::string, std::vector<double>> seconds;
  std::map<std::string, double> medians;
  std::map<std::string, int64_t> repetitions;
};

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  const double cycle = reporter.Median("ComposedFramesOfACycle");
  const double copies = reporter.Median("TwoPageCopies");
  if (cycle > 0 && copies > 0) {
    const double frame = cycle / FramesInFirstCycle();
    std::printf("\nframe ratio %.2f (goal: at most %.1f): a composed frame %.2f us of processor time, averaged over\n"
                "the first whole cycle, against %.2f us for the two page copies (medians of %zu and %zu runs)\n",
                frame / copies, FrameRatioGoal, frame * 1e6, copies * 1e6, reporter.Repetitions("ComposedFramesOfACycle"),
                reporter.Repetitions("TwoPageCopies"));
  }
  benchmark::Shutdown();
  return 0;
}
