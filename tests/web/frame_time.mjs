// Measures the time one frame takes in the system's Chromium: the module's
// frame (composition and conversion to canvas pixels) over a whole cycle of
// the text lines, and the canvas update. Not a test; run it by hand from the
// build's tests/web/npm folder after a test run has installed the driver, on
// the tests' build of the page (it needs the test hook) and with the tool that
// prints the intro's figures:
//   node frame_time.mjs ../kettlebarn_test.html ../../kettlebarn-intro-facts
import { execFileSync } from "node:child_process";
import { readFileSync } from "node:fs";
import { resolve } from "node:path";
import { pathToFileURL } from "node:url";
import { chromium } from "playwright-core";

const [pagePath, factsTool] = process.argv.slice(2);
if (!pagePath || !factsTool) {
  console.error("usage: node frame_time.mjs TEST_PAGE INTRO_FACTS_TOOL");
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
  const runs = [];
  for (let run = 0; run < 5; run++) {
    runs.push(await page.evaluate(frames => {
      const start = performance.now();
      window.kettlebarnTest.runTo(frames - 1);
      return (performance.now() - start) / frames;
    }, Frames));
  }
  const draw = await page.evaluate(() => {
    const context = document.querySelector("canvas").getContext("2d");
    const picture = context.getImageData(0, 0, 320, 200);
    const start = performance.now();
    for (let i = 0; i < 1000; i++) context.putImageData(picture, 0, 0);
    return (performance.now() - start) / 1000;
  });
  const best = Math.min(...runs);
  console.log(`page: ${readFileSync(pagePath).length} bytes`);
  console.log(`module frame: ${(best * 1000).toFixed(1)} µs (best of ${runs.length} runs of ${Frames} frames)`);
  console.log(`canvas update: ${(draw * 1000).toFixed(1)} µs`);
} finally {
  await browser.close();
}
