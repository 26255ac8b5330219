// The maker page loads and draws in Debian's firefox-esr (through WebDriver
// BiDi): no error, no network request, and the backdrop it shows is the
// native core's, pixel for pixel.
//
// Run by run_maker_test.sh with KETTLEBARN_MAKER_PAGE and
// KETTLEBARN_CANVAS_FRAMES (see maker_test.mjs).
import { test as nodeTest } from "node:test";
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import { mkdtempSync, readFileSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { pathToFileURL } from "node:url";
import puppeteer from "puppeteer-core";

// Each case has a time limit of its own (300 s), so that a slow machine stretches
// the file's run without failing it; the file as a whole has none.
const CaseTimeout = 300000;
const test = (name, options, run) =>
  typeof options == "function" ? nodeTest(name, { timeout: CaseTimeout }, options)
    : nodeTest(name, { timeout: CaseTimeout, ...options }, run);

test("kettlebarn-maker.html loads and draws in Firefox", async () => {
  const directory = mkdtempSync(join(tmpdir(), "kettlebarn-firefox-"));
  const browser = await puppeteer.launch({ browser: "firefox", executablePath: "/usr/bin/firefox-esr", headless: true,
    protocolTimeout: 120000 });
  try {
    execFileSync(process.env.KETTLEBARN_CANVAS_FRAMES, [directory, "1"]);
    const native = readFileSync(join(directory, "frame-1.rgba"));
    const page = await browser.newPage();
    const problems = [], requests = [];
    page.on("console", message => message.type() == "error" && problems.push(message.text()));
    page.on("pageerror", error => problems.push(error.message));
    page.on("request", request => requests.push(request.url()));
    await page.goto(pathToFileURL(process.env.KETTLEBARN_MAKER_PAGE).href);
    await page.waitForFunction(() => document.querySelector("#line-choice").options.length > 0, { timeout: 60000 });
    await page.waitForFunction(() => {
      const data = document.querySelector("#backdrop").getContext("2d").getImageData(0, 0, 320, 60).data;
      return data.some((value, i) => i % 4 != 3 && value != 0);
    });
    // The top 60 rows of frame 1, as the logo box shows them.
    const shown = Buffer.from(await page.evaluate(() =>
      Array.from(document.querySelector("#backdrop").getContext("2d").getImageData(0, 0, 320, 60).data)));
    assert.ok(shown.equals(native.subarray(0, 320 * 60 * 4)), "the backdrop differs from the native frame");
    assert.deepEqual(problems, []);
    assert.deepEqual(requests.filter(url => !/^(file|blob|data):/.test(url)), []);
  } finally {
    await browser.close();
    rmSync(directory, { recursive: true, force: true });
  }
});
