// Measures the time one frame takes in the system's Chromium, the module's
// frame (composition and conversion of the changed rows to canvas pixels)
// alone and with the canvas update of those rows, over a whole cycle of the
// text lines, and sets it against the same work done natively (the benchmark
// WebPageWorkNatively). Both sides are timed by the wall clock; the three
// cases take turns, in a rotating order, for ROUNDS rounds (default 9) after
// one round that warms up, and the medians are reported. Not a test; run it
// by hand from the build's tests/web/npm folder after a test run has
// installed the driver, on the tests' build of the page (it needs the test
// hook), with the tool that prints the intro's figures and the benchmark
// program:
//   node frame_time.mjs ../kettlebarn_test.html ../../kettlebarn-intro-facts ../../../bench/kettlebarn_bench [ROUNDS]
import { execFileSync } from "node:child_process";
import { mkdtempSync, readFileSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { join, resolve } from "node:path";
import { pathToFileURL } from "node:url";
import { chromium } from "playwright-core";

const [pagePath, factsTool, benchProgram, roundsText = "9"] = process.argv.slice(2);
const rounds = Number(roundsText);
if (!pagePath || !factsTool || !benchProgram || !Number.isInteger(rounds) || rounds < 1) {
  console.error("usage: node frame_time.mjs TEST_PAGE INTRO_FACTS_TOOL BENCH_PROGRAM [ROUNDS]");
  process.exit(2);
}
// The first whole cycle of the text lines.
const Frames = JSON.parse(execFileSync(resolve(factsTool), { encoding: "utf8" })).framesInFirstCycle;
const median = values => {
  const sorted = [...values].sort((a, b) => a - b), middle = sorted.length >> 1;
  return sorted.length % 2 ? sorted[middle] : (sorted[middle - 1] + sorted[middle]) / 2;
};

const browser = await chromium.launch({
  executablePath: "/usr/bin/chromium",
  args: ["--headless", "--no-sandbox", "--disable-gpu", "--disable-quic", "--no-first-run",
    "--disable-background-networking", "--disable-component-update", "--disable-sync"],
});
const scratch = mkdtempSync(join(tmpdir(), "kettlebarn-bench-"));
try {
  const page = await browser.newPage();
  await page.goto(pathToFileURL(resolve(pagePath)).href);
  await page.waitForFunction(() => window.kettlebarnTest?.running());

  // Each returns the wall time of one frame in microseconds, over a cycle.
  const onPage = drawEach => async () =>
    await page.evaluate(([frames, drawEach]) => window.kettlebarnTest.runTo(frames - 1, drawEach), [Frames, drawEach]) *
    1000 / Frames;
  const natively = async () => {
    const report = join(scratch, "native.json");
    execFileSync(resolve(benchProgram), ["--benchmark_filter=^WebPageWorkNatively/real_time$",
      `--benchmark_out=${report}`, "--benchmark_out_format=json"], { stdio: "ignore" });
    const [run] = JSON.parse(readFileSync(report, "utf8") || "{}").benchmarks ?? [];
    if (!run) throw new Error(`${benchProgram} has no benchmark WebPageWorkNatively timed by the wall clock`);
    const unitInMicroseconds = { ns: 1e-3, us: 1, ms: 1e3, s: 1e6 }[run.time_unit];
    return run.real_time * unitInMicroseconds / Frames;
  };
  const cases = [["module frame", onPage(false)], ["module frame and canvas update", onPage(true)],
    ["the same work natively", natively]];

  const times = new Map(cases.map(([name]) => [name, []]));
  for (let round = -1; round < rounds; round++) {
    for (let turn = 0; turn < cases.length; turn++) {
      const [name, measure] = cases[(Math.max(round, 0) + turn) % cases.length];
      const time = await measure();
      if (round >= 0) times.get(name).push(time);
    }
  }

  console.log(`page: ${readFileSync(pagePath).length} bytes; ${rounds} rounds of ${Frames} frames, wall time`);
  for (const [name, values] of times) {
    console.log(`${name}: ${median(values).toFixed(1)} µs a frame (median; ${Math.min(...values).toFixed(1)} to ` +
      `${Math.max(...values).toFixed(1)})`);
  }
  const web = times.get("module frame and canvas update"), native = times.get("the same work natively");
  console.log(`web / native: ${(median(web) / median(native)).toFixed(2)} (medians); ` +
    `${median(web.map((time, i) => time / native[i])).toFixed(2)} (median of each round's ratio)`);
} finally {
  await browser.close();
  rmSync(scratch, { recursive: true, force: true });
}
