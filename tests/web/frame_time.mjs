// Measures the time one frame takes in the system's Chromium, the module's
// frame (composition and conversion of the changed rows to canvas pixels) and
// the canvas update of those rows, over a whole cycle of the text lines, and
// sets it against the same work done natively (the benchmark
// WebPageWorkNatively). Not a test; run it by hand from the build's
// tests/web/npm folder after a test run has installed the driver, on the
// tests' build of the page (it needs the test hook), with the tool that prints
// the intro's figures and the benchmark program:
//   node frame_time.mjs ../kettlebarn_test.html ../../kettlebarn-intro-facts ../../../bench/kettlebarn_bench
import { execFileSync } from "node:child_process";
import { mkdtempSync, readFileSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { dirname, join, resolve } from "node:path";
import { pathToFileURL } from "node:url";
import { chromium } from "playwright-core";

const [pagePath, factsTool, benchProgram] = process.argv.slice(2);
if (!pagePath || !factsTool || !benchProgram) {
  console.error("usage: node frame_time.mjs TEST_PAGE INTRO_FACTS_TOOL BENCH_PROGRAM");
  process.exit(2);
}
// The first whole cycle of the text lines.
const Frames = JSON.parse(execFileSync(resolve(factsTool), { encoding: "utf8" })).framesInFirstCycle;
const browser = await chromium.launch({
  executablePath: "/usr/bin/chromium",
  args: ["--headless", "--no-sandbox", "--disable-gpu", "--disable-quic", "--no-first-run",
    "--disable-background-networking", "--disable-component-update", "--disable-sync"],
});
try {
  const page = await browser.newPage();
  await page.goto(pathToFileURL(resolve(pagePath)).href);
  await page.waitForFunction(() => window.kettlebarnTest?.running());
  // Best of five runs, the module alone and with the canvas drawn each frame.
  const timeRuns = drawEach => Array.from({ length: 5 }, () => page.evaluate(([frames, drawEach]) => {
    const start = performance.now();
    window.kettlebarnTest.runTo(frames - 1, drawEach);
    return (performance.now() - start) / frames;
  }, [Frames, drawEach]));
  const module = [], whole = [];
  for (const run of timeRuns(false)) module.push(await run);
  for (const run of timeRuns(true)) whole.push(await run);
  const moduleFrame = Math.min(...module) * 1000, pageFrame = Math.min(...whole) * 1000;

  const reportFile = join(mkdtempSync(join(tmpdir(), "kettlebarn-bench-")), "native.json");
  execFileSync(resolve(benchProgram), ["--benchmark_filter=^WebPageWorkNatively$", "--benchmark_repetitions=5",
    `--benchmark_out=${reportFile}`, "--benchmark_out_format=json"], { stdio: "ignore" });
  const report = JSON.parse(readFileSync(reportFile, "utf8"));
  rmSync(dirname(reportFile), { recursive: true });
  const nativeFrame = Math.min(...report.benchmarks.filter(run => run.run_type == "iteration").map(run => run.frame)) * 1e6;

  console.log(`page: ${readFileSync(pagePath).length} bytes`);
  console.log(`module frame: ${moduleFrame.toFixed(1)} µs (best of 5 runs of ${Frames} frames)`);
  console.log(`module frame and canvas update: ${pageFrame.toFixed(1)} µs`);
  console.log(`the same work natively: ${nativeFrame.toFixed(1)} µs`);
  console.log(`web / native: ${(pageFrame / nativeFrame).toFixed(2)}`);
} finally {
  await browser.close();
}
