// Measures the time one frame takes in the system's Chromium: the module's
// frame (composition and conversion to canvas pixels) over a whole cycle of
// the text lines, and the canvas update. Not a test; run it by hand from the
// build's tests/web/npm folder after a test run has installed the driver:
//   node frame_time.mjs ../../../web/kettlebarn.html
import { readFileSync } from "node:fs";
import { resolve } from "node:path";
import { pathToFileURL } from "node:url";
import { chromium } from "playwright-core";

const Frames = 3605;
const browser = await chromium.launch({
  executablePath: "/usr/bin/chromium",
  args: ["--headless", "--no-sandbox", "--disable-gpu", "--disable-quic", "--no-first-run",
    "--disable-background-networking", "--disable-component-update", "--disable-sync"],
});
try {
  const page = await browser.newPage();
  await page.goto(pathToFileURL(resolve(process.argv[2])).href);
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
  console.log(`page: ${readFileSync(process.argv[2]).length} bytes`);
  console.log(`module frame: ${(best * 1000).toFixed(1)} µs (best of ${runs.length} runs of ${Frames} frames)`);
  console.log(`canvas update: ${(draw * 1000).toFixed(1)} µs`);
} finally {
  await browser.close();
}
