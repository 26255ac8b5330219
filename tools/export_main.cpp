// kettlebarn-export: the intro as an animated picture, a video, PNG files or
// raw pages, and the programs carrying an advert of a board's own.
// `kettlebarn-export --help` tells how.
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "converter/advert_option.h"
#include "hosted/error_stop.h"
#include "tools/export.h"
#include "tools/export_options.h"
#include "tools/output_file.h"

// The signal that asked the export to stop, 0 while none has.
static volatile std::sig_atomic_t stopSignal = 0;

static void OnStopSignal(int signal) { stopSignal = signal; }

// The intro could not have its pages: said on standard error (standard
// output may be carrying pages), no temporary file left, the exporter's own
// failure status.
static void StopExport(const char* message, uint8_t length, uint8_t) {
  while (length > 0 && (message[length - 1] == '\n' || message[length - 1] == '\r')) --length;
  std::fprintf(stderr, "kettlebarn-export: not enough memory for the intro: %.*s\n", length, message);
  RemoveTemporaryFiles();
  std::_Exit(1);
}

// Handled without restarting what it interrupted, so that an export
// waiting for a FIFO's reader stops too.
static void StopOn(int signal) {
  struct sigaction action {};
  struct sigaction before {};
  sigaction(signal, nullptr, &before);
  // A signal the caller had ignored (a background job's SIGINT) stays ignored.
  if (before.sa_handler == SIG_IGN) return;
  action.sa_handler = OnStopSignal;
  sigemptyset(&action.sa_mask);
  sigaction(signal, &action, nullptr);
}

static int Stop() {
  std::fprintf(stderr, "kettlebarn-export: stopped by a signal; no output file kept\n");
  return 128 + stopSignal;
}

// Frames done of the total, the rate, the time left and the size the output
// is heading for, a few times a second, on one line of the terminal.
class Progress {
 public:
  Progress(uint32_t total) : total_(total), shown_(isatty(STDERR_FILENO) == 1) {}

  void Update(uint32_t done, uint64_t bytes) {
    if (!shown_) return;
    auto now = std::chrono::steady_clock::now();
    if (done < total_ && now - lastShown_ < std::chrono::milliseconds(250)) return;
    lastShown_ = now;
    if (done == 0) {
      // The intro runs up to the first frame asked for, which may be far.
      std::fputs("\r\033[Krunning up to the first frame asked for", stderr);
      std::fflush(stderr);
      start_ = now;  // the rate counts frames written, from the first
      return;
    }
    double seconds = std::chrono::duration<double>(now - start_).count();
    double rate = seconds > 0 ? done / seconds : 0;
    double left = rate > 0 ? (total_ - done) / rate : 0;
    std::fprintf(stderr, "\r\033[Kframe %u of %u, %.0f frames/s, %.0f s left", done, total_, rate, left);
    // Formats that hold everything back until the end tell nothing before.
    if (bytes > 0 && done > 0) {
      const double expected = static_cast<double>(bytes) / done * total_;
      std::fprintf(stderr, ", about %.1f MB in all", expected / 1e6);
    }
    std::fflush(stderr);
  }

  ~Progress() {
    if (shown_) std::fputs("\r\033[K", stderr);
  }

 private:
  uint32_t total_;
  bool shown_;
  std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
  std::chrono::steady_clock::time_point lastShown_{};
};

int main(int argc, char** argv) {
  // The advert comes first: the default frames follow from its lines.
  if (const int status = PrepareAdvert(argc, argv, "kettlebarn-export")) return status;

  ParsedOptions parsed = ParseExportOptions(argc, argv);
  if (!parsed.error.empty()) {
    std::fprintf(stderr, "kettlebarn-export: %s\n", parsed.error.c_str());
    return 2;
  }
  const ExportOptions& options = parsed.options;
  if (options.help) {
    std::fputs(ExportUsage().c_str(), stdout);
    return 0;
  }
  if (options.version) {
    std::printf("kettlebarn-export %s\n", KETTLEBARN_VERSION);
    return 0;
  }
  if (options.output == "-" && isatty(STDOUT_FILENO)) {
    std::fprintf(stderr, "kettlebarn-export: standard output is a terminal; send the raw pages to a file or a pipe\n");
    return 2;
  }

  // A write that fails is reported, not a signal: no room past a file size
  // limit, or a reader that went away.
  std::signal(SIGXFSZ, SIG_IGN);
  std::signal(SIGPIPE, SIG_IGN);
  StopOn(SIGINT);
  StopOn(SIGTERM);
  StopOn(SIGHUP);
  SetRuntimeErrorHandler(StopExport);

  try {
    Progress progress(OutputFrameCount(options));
    if (!options.notice.empty()) std::fprintf(stderr, "kettlebarn-export: %s\n", options.notice.c_str());
    std::string chosen;
    bool done = RunExport(
        options,
        [&progress](uint32_t framesDone, uint64_t bytesSoFar) {
          progress.Update(framesDone, bytesSoFar);
          return stopSignal == 0;
        },
        &chosen);
    if (done && !chosen.empty()) std::fprintf(stderr, "kettlebarn-export: %s\n", chosen.c_str());
    if (!done) return Stop();
  } catch (const Stopped&) {
    return Stop();
  } catch (const NotBuilt& error) {
    std::fprintf(stderr, "kettlebarn-export: %s\n", error.message.c_str());
    return 2;
  } catch (const WriteError& error) {
    // A wait for a FIFO's reader, or a slow device, broken by a signal.
    if (stopSignal != 0) return Stop();
    std::fprintf(stderr, "kettlebarn-export: %s\n", error.message.c_str());
    return 1;
  } catch (const std::bad_alloc&) {
    std::fprintf(stderr, "kettlebarn-export: cannot write '%s': not enough memory\n", options.output.c_str());
    return 1;
  }
  return 0;
}
