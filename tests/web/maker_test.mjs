// The maker page in Debian's Chromium: an advert made there (lines typed, a
// logo picture loaded, a colour changed) gives the programs, the GIF and the
// folder that the Linux tools make for the same folder, byte for byte; bad
// input shows the converter's own messages at their line; it makes no
// network request.
//
// Run by run_maker_test.sh with:
//   KETTLEBARN_MAKER_PAGE      the built kettlebarn-maker.html
//   KETTLEBARN_EXPORT          kettlebarn-export, which writes the programs and the GIF for a folder
//   KETTLEBARN_ADVERT_TOOL     kettlebarn-advert, whose check gives the converter's messages
//   KETTLEBARN_CANVAS_FRAMES   the native frames of an advert as canvas pixels
//   KETTLEBARN_ADVERT_DIR      the shipped advert folder
import { after, before, describe, test as nodeTest } from "node:test";
import assert from "node:assert/strict";
import { execFileSync, spawnSync } from "node:child_process";
import { copyFileSync, mkdirSync, mkdtempSync, readFileSync, readdirSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { pathToFileURL } from "node:url";
import { chromium } from "playwright-core";

// Each case has a time limit of its own (600 s), so that a slow machine stretches
// the file's run without failing it; the file as a whole has none.
const CaseTimeout = 600000;
const test = (name, options, run) =>
  typeof options == "function" ? nodeTest(name, { timeout: CaseTimeout }, options)
    : nodeTest(name, { timeout: CaseTimeout, ...options }, run);

const makerUrl = pathToFileURL(process.env.KETTLEBARN_MAKER_PAGE).href;
const exporter = process.env.KETTLEBARN_EXPORT, advertTool = process.env.KETTLEBARN_ADVERT_TOOL;
let browser, work;

before(async () => {
  work = mkdtempSync(join(tmpdir(), "kettlebarn-maker-"));
  browser = await chromium.launch({
    executablePath: "/usr/bin/chromium",
    args: ["--headless", "--no-sandbox", "--disable-gpu", "--disable-quic", "--no-first-run",
      "--disable-background-networking", "--disable-component-update", "--disable-sync"],
    timeout: 60000,
  });
});

after(async () => {
  await browser?.close();
  rmSync(work, { recursive: true, force: true });
});

// The maker with its problems and every request it makes collected, once it
// has checked the advert it starts with.
async function openMaker({ reducedMotion = "no-preference" } = {}) {
  const context = await browser.newContext({ viewport: { width: 1280, height: 1000 }, acceptDownloads: true, reducedMotion });
  const page = await context.newPage();
  page.problems = [];
  page.requests = [];
  page.on("console", message => message.type() == "error" && page.problems.push(`console: ${message.text()}`));
  page.on("pageerror", error => page.problems.push(`exception: ${error.message}`));
  page.on("request", request => page.requests.push(request.url()));
  await page.goto(makerUrl);
  await page.waitForFunction(() => document.querySelector("#line-choice").options.length > 0, null, { timeout: 30000 });
  return page;
}

async function typeLines(page, text) {
  await page.locator("#lines").fill(text);
  // The check runs a moment after the last keystroke.
  await page.waitForFunction(lines => document.querySelector("#line-choice").options.length > 0 &&
    document.querySelector("#lines").value == lines, text);
  await page.waitForTimeout(400);
}

async function take(page, what, timeout = 300000) {
  const [download] = await Promise.all([
    page.waitForEvent("download", { timeout }),
    page.locator(`[data-take=${what}]`).click(),
  ]);
  const path = join(work, `${what}-${download.suggestedFilename()}`);
  await download.saveAs(path);
  return path;
}

const findings = page => page.locator("#lines-findings li, #logo-findings li, #colour-findings li").allTextContents();

describe("kettlebarn-maker.html", () => {
  test("starts with the shipped advert, playing, and makes no network request", async () => {
    const page = await openMaker();
    assert.equal(await page.locator("#lines").inputValue(), readFileSync(join(process.env.KETTLEBARN_ADVERT_DIR, "lines.txt"), "utf8"));
    assert.deepEqual(await findings(page), []);
    assert.match(await page.locator("#preview").getAttribute("aria-label"), /^kettlebarn bulletin board advert: 24h\. v34\+/);
    assert.equal(await page.locator("#play").textContent(), "Pause");
    for (const what of ["page", "dos", "windows", "screensaver", "zip", "gif", "sheet"]) {
      assert.equal(await page.locator(`[data-take=${what}]`).isEnabled(), true, what);
    }
    assert.deepEqual(page.requests.filter(url => !/^(file|blob|data):/.test(url)), []);
    assert.deepEqual(page.problems, []);
    await page.context().close();
  });

  test("shows the converter's own messages at the line, and makes nothing from a faulty advert", async () => {
    const page = await openMaker();
    const text = "ok\ncafe\u0301 \u20ac\n" + "x".repeat(30) + "\nend  \n";
    await typeLines(page, text);
    // The same lines in a folder, checked by kettlebarn-advert.
    const folder = join(work, "faulty");
    mkdirSync(folder);
    writeFileSync(join(folder, "lines.txt"), text);
    copyFileSync(join(process.env.KETTLEBARN_ADVERT_DIR, "logo.png"), join(folder, "logo.png"));
    const checked = spawnSync(advertTool, ["check", folder], { encoding: "utf8" });
    assert.equal(checked.status, 2);
    const expected = checked.stderr.trim().split("\n").map(line => line.replace(`${folder}/`, "").replace(/ \(warning\)$/, ""));
    assert.deepEqual((await findings(page)).sort(), expected.sort());
    assert.ok(expected.some(line => line.startsWith("lines.txt:3: the line is 30 characters long")));
    // Each is marked beside its line.
    const gutter = await page.locator("#gutter span").allTextContents();
    assert.deepEqual(gutter.slice(0, 4).map(line => line.trim()), ["1", "✖2", "✖3", "⚠4"]);
    for (const what of ["page", "dos", "windows", "gif", "sheet"]) {
      assert.equal(await page.locator(`[data-take=${what}]`).isEnabled(), false, what);
    }
    assert.deepEqual(page.problems, []);
    await page.context().close();
  });

  test("an advert made here gives the programs, the GIF and the folder the exporter makes", async t => {
    const page = await openMaker();
    await typeLines(page, "Chez Zoé\n24h/24 · 9600 bps\n\nsysop: ñandú\n");
    // A picture of any size and colours: fitted, and cut in two at the slider.
    await page.locator("#logo-file").setInputFiles(process.env.KETTLEBARN_TEST_LOGO);
    await page.locator("#threshold").fill("100");
    await page.locator("#light-first").fill("#c0e0ff");
    await page.locator("#light-last").fill("#ffffff");
    await page.waitForTimeout(500);
    assert.deepEqual(await findings(page), []);

    const zip = await take(page, "zip");
    const folder = join(work, "made");
    execFileSync("python3", ["-c", "import sys, zipfile; zipfile.ZipFile(sys.argv[1]).extractall(sys.argv[2])", zip, folder]);
    const advert = join(folder, "advert");
    assert.deepEqual(readdirSync(advert).sort(), ["colours.txt", "lines.txt", "logo.png"]);
    assert.equal(spawnSync(advertTool, ["check", advert]).status, 0);

    for (const [what, name] of [["page", "made.html"], ["dos", "made.com"], ["windows", "made.exe"], ["screensaver", "made.scr"],
      ["gif", "made.gif"]]) {
      await t.test(what, async () => {
        const taken = await take(page, what);
        const exported = join(work, name);
        execFileSync(exporter, [exported, "--advert", advert]);
        assert.ok(readFileSync(taken).equals(readFileSync(exported)), `${what}: the maker's and the exporter's differ`);
      });
    }
    await t.test("the page taken away plays the advert's frames", async () => {
      const taken = join(work, "page-kettlebarn.html");
      const frames = join(work, "frames");
      mkdirSync(frames);
      execFileSync(process.env.KETTLEBARN_CANVAS_FRAMES, ["--advert", advert, frames, "0", "1", "2"]);
      const context = await browser.newContext({ viewport: { width: 800, height: 600 } });
      const shown = await context.newPage();
      // The page's own clock, driven by hand: one animation frame a step.
      await shown.addInitScript(() => {
        let callbacks = [], now = 0;
        window.requestAnimationFrame = callback => callbacks.push(callback);
        window.cancelAnimationFrame = () => {};
        window.advanceAnimation = () => {
          now += 1000 / 60;
          const due = callbacks;
          callbacks = [];
          due.forEach(callback => callback(now));
        };
      });
      await shown.goto(pathToFileURL(taken).href);
      await shown.waitForFunction(() => !document.querySelector("canvas").hidden);
      assert.equal(await shown.title(), "Chez Zoé");
      for (const frame of [0, 1, 2]) {
        await shown.evaluate(() => window.advanceAnimation());
        const pixels = Buffer.from(await shown.evaluate(() =>
          Array.from(document.querySelector("canvas").getContext("2d").getImageData(0, 0, 320, 200).data)));
        assert.ok(pixels.equals(readFileSync(join(frames, `frame-${frame}.rgba`))), `frame ${frame}`);
      }
      await context.close();
    });
    await t.test("the lines sheet: every line whole, 640 × 480 each", async () => {
      const sheet = readFileSync(await take(page, "sheet"));
      assert.equal(sheet.readUInt32BE(16), 640);
      assert.equal(sheet.readUInt32BE(20), 4 * 480);
    });
    await t.test("the folder opens again", async () => {
      await page.locator("#reset").click();
      await page.locator("#open-zip").setInputFiles(zip);
      await page.waitForFunction(() => document.querySelector("#status").textContent.startsWith("Opened"));
      assert.equal(await page.locator("#lines").inputValue(), "Chez Zoé\n24h/24 · 9600 bps\n\nsysop: ñandú\n");
      const again = await take(page, "dos");
      assert.ok(readFileSync(again).equals(readFileSync(join(work, "made.com"))));
    });
    assert.deepEqual(page.requests.filter(url => !/^(file|blob|data):/.test(url)), []);
    assert.deepEqual(page.problems, []);
    await page.context().close();
  });

  test("a video of one whole cycle where the browser has WebCodecs", async t => {
    const page = await openMaker();
    // One short line: a cycle of 8 + 276 frames.
    await typeLines(page, "x\n");
    const note = await page.locator("#video-note").textContent();
    for (const [format, codecs] of [["webm", /^vp[89]$/], ["mp4", /^h264$/]]) {
      await t.test(format, async () => {
        const button = page.locator(`[data-take=${format}]`);
        if (!(await button.isEnabled())) {
          // Where it cannot, the page says why.
          assert.match(note, /video/);
          t.skip(note);
          return;
        }
        const video = await take(page, format);
        const probe = JSON.parse(execFileSync("ffprobe", ["-v", "error", "-count_frames", "-select_streams", "v:0",
          "-show_entries", "stream=codec_name,width,height,r_frame_rate,nb_read_frames", "-of", "json", video]));
        const stream = probe.streams[0];
        assert.match(stream.codec_name, codecs);
        assert.deepEqual([stream.width, stream.height, stream.r_frame_rate], [960, 720, "70/1"]);
        assert.equal(Number(stream.nb_read_frames), 8 + 276);
      });
    }
    assert.deepEqual(page.problems, []);
    await page.context().close();
  });

  test("every control has a name, and asked for less motion the preview stands still", async () => {
    const page = await openMaker({ reducedMotion: "reduce" });
    const unnamed = await page.evaluate(() => [...document.querySelectorAll("button, input, select, textarea")]
      .filter(control => control.type != "hidden" && !control.hidden)
      .filter(control => !(control.labels?.length || control.getAttribute("aria-label") || control.textContent.trim()))
      .map(control => control.outerHTML));
    assert.deepEqual(unnamed, []);
    assert.equal(await page.locator("#play").textContent(), "Play");
    const still = await page.locator("#preview").screenshot();
    await page.waitForTimeout(300);
    assert.ok(still.equals(await page.locator("#preview").screenshot()), "the preview moved");
    // The keyboard reaches it: Tab to the play button and Enter.
    await page.locator("#play").focus();
    await page.keyboard.press("Enter");
    assert.equal(await page.locator("#play").textContent(), "Pause");
    await page.context().close();
  });
});
