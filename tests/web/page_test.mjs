// The web page in the system's Chromium: loading, exact frames, keyboard,
// pacing and layout. Run by run_page_test.sh with
//   KETTLEBARN_PAGE            the built kettlebarn.html, as it is shipped
//   KETTLEBARN_TEST_PAGE       the tests' build of it, with test_hook.js in it
//   KETTLEBARN_CANVAS_FRAMES   the tool that writes native frames as canvas pixels
//   KETTLEBARN_INTRO_FACTS     the tool that prints the intro's figures
//   KETTLEBARN_ADVERT_DIR      the advert folder the page was built from
//   KETTLEBARN_ADVERT_TOOL     kettlebarn-advert, which re-brands a page
//                              what a page for another advert is made with
// Tests that need window.kettlebarnTest open the test page; the others open
// the shipped page, which must have no such hook.
import { after, before, describe, test as nodeTest } from "node:test";
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import { copyFileSync, existsSync, mkdtempSync, readFileSync, rmSync, statSync, writeFileSync } from "node:fs";
import { createServer } from "node:http";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { pathToFileURL } from "node:url";
import { chromium } from "playwright-core";
import { SizingCases, caseName, checkSizing, decodePng, framingPage } from "./picture_sizes.mjs";

// Each case has a time limit of its own (300 s), so that a slow machine stretches
// the file's run without failing it; the file as a whole has none.
const CaseTimeout = 300000;
const test = (name, options, run) =>
  typeof options == "function" ? nodeTest(name, { timeout: CaseTimeout }, options)
    : nodeTest(name, { timeout: CaseTimeout, ...options }, run);

const pagePath = process.env.KETTLEBARN_PAGE;
const testPagePath = process.env.KETTLEBARN_TEST_PAGE;
const framesTool = process.env.KETTLEBARN_CANVAS_FRAMES;
const { framesInFirstCycle, firstLineWholeFrame } =
  JSON.parse(execFileSync(process.env.KETTLEBARN_INTRO_FACTS, { encoding: "utf8" }));

// The first frames, the first letters, the first line shown whole, a line
// fading out, a frame later in the cycle of the nine lines, and the last
// frame of the first whole cycle.
const ComparedFrames = [0, 1, 2, 40, 230, 300, 1234, framesInFirstCycle - 1];
// The still that a page asked for less motion starts on, and the frame after it.
const StillFrames = [firstLineWholeFrame, firstLineWholeFrame + 1];

const ChromiumArguments = ["--headless", "--no-sandbox", "--disable-gpu", "--disable-quic", "--no-first-run",
  "--disable-background-networking", "--disable-component-update", "--disable-sync"];

let browser, server, pageUrl, testPageUrl, nativeFrames;
// Chromium started at a device scale, one for each scale the tests ask for.
// A context's deviceScaleFactor alone emulates the scale, and the emulation
// rounds boxes to whole CSS pixels, as no screen does.
const scaledBrowsers = new Map();

before(async () => {
  const directory = mkdtempSync(join(tmpdir(), "kettlebarn-frames-"));
  try {
    const frames = [...ComparedFrames, ...StillFrames];
    execFileSync(framesTool, [directory, ...frames.map(String)]);
    nativeFrames = new Map(frames.map(n => [n, readFileSync(join(directory, `frame-${n}.rgba`))]));
  } finally {
    rmSync(directory, { recursive: true, force: true });
  }
  const pages = new Map([["/kettlebarn.html", readFileSync(pagePath)], ["/kettlebarn_test.html", readFileSync(testPagePath)]]);
  server = createServer((request, response) => {
    // /frame?width=W&height=H[&allow=A][&test][&elsewhere]: another page that
    // embeds the shipped page (or with `test` the tests' build) in a W × H
    // iframe, from another origin with `elsewhere`, as a page embeds it from
    // another site.
    const { pathname, searchParams } = new URL(request.url, "http://localhost");
    if (pathname == "/frame") {
      const [width, height] = ["width", "height"].map(name => Number(searchParams.get(name)));
      const src = new URL(searchParams.has("test") ? "kettlebarn_test.html" : "kettlebarn.html", pageUrl);
      if (searchParams.has("elsewhere")) src.hostname = "localhost";
      response.writeHead(200, { "Content-Type": "text/html; charset=utf-8" }).end(
        framingPage({ width, height, allow: searchParams.get("allow"), src: src.href }));
    } else if (pages.has(request.url)) {
      response.writeHead(200, { "Content-Type": "text/html; charset=utf-8" }).end(pages.get(request.url));
    } else {
      response.writeHead(404).end();
    }
  });
  await new Promise(resolve => server.listen(0, "127.0.0.1", resolve));
  pageUrl = `http://127.0.0.1:${server.address().port}/kettlebarn.html`;
  testPageUrl = `http://127.0.0.1:${server.address().port}/kettlebarn_test.html`;
  browser = await chromium.launch({ executablePath: "/usr/bin/chromium", args: ChromiumArguments, timeout: 60000 });
});

after(async () => {
  await browser?.close();
  for (const scaled of scaledBrowsers.values()) await (await scaled).close();
  server?.close();
});

function browserAt(scale) {
  if (!scaledBrowsers.has(scale)) {
    scaledBrowsers.set(scale, chromium.launch({ executablePath: "/usr/bin/chromium",
      args: [...ChromiumArguments, `--force-device-scale-factor=${scale}`], timeout: 60000 }));
  }
  return scaledBrowsers.get(scale);
}

const frameUrl = (width, height, options = "") => new URL(`frame?width=${width}&height=${height}${options}`, pageUrl).href;

// A page whose console messages (the errors also as problems), uncaught
// exceptions, failed requests and all requests are collected: the shipped
// page unless told otherwise.
async function openPage({ url = pageUrl, viewport = { width: 800, height: 600 }, deviceScaleFactor = 1,
  javaScriptEnabled = true, hasTouch = false, reducedMotion = "no-preference", initScript, inBrowser = browser } = {}) {
  const context = await inBrowser.newContext({ viewport, deviceScaleFactor, javaScriptEnabled, hasTouch, reducedMotion });
  const page = await context.newPage();
  page.problems = [];
  page.requests = [];
  page.messages = [];  // everything written to the console, also by frames
  page.on("console", message => page.messages.push(`${message.type()}: ${message.text()}`));
  page.on("console", message => message.type() == "error" && page.problems.push(`console: ${message.text()}`));
  page.on("pageerror", error => page.problems.push(`exception: ${error.message}`));
  page.on("requestfailed", request => page.problems.push(`failed: ${request.url()}`));
  page.on("response", response => response.status() >= 400 && page.problems.push(`${response.status()}: ${response.url()}`));
  page.on("request", request => page.requests.push(request.url()));
  if (initScript) await page.addInitScript(initScript);
  await page.goto(url);
  return page;
}

async function closePage(page) {
  await page.context().close();
}

// The test page with its run going.
async function openTestPage(options = {}) {
  const page = await openPage({ url: testPageUrl, ...options });
  await page.waitForFunction(() => window.kettlebarnTest?.running());
  return page;
}

// The shipped page, seen from outside: the intro has started once the canvas
// has taken the message's place.
const shown = page => page.waitForFunction(() => {
  const canvas = document.querySelector("canvas");
  return !canvas.hidden && canvas.checkVisibility() && document.querySelector("p") == null;
});

// Waits until the canvas shows another picture than `pixels`.
const changedFrom = (page, pixels) => page.waitForFunction(encoded => {
  const data = document.querySelector("canvas").getContext("2d").getImageData(0, 0, 320, 200).data;
  const before = atob(encoded);
  for (let i = 0; i < data.length; i++) if (data[i] != before.charCodeAt(i)) return true;
  return false;
}, pixels.toString("base64"), { polling: 50 });

// The canvas as the page shows it: 320 × 200 pixels of red, green, blue, alpha.
async function canvasPixels(page) {
  const encoded = await page.evaluate(() => {
    const data = document.querySelector("canvas").getContext("2d").getImageData(0, 0, 320, 200).data;
    let text = "";
    for (let i = 0; i < data.length; i += 8192) text += String.fromCharCode(...data.subarray(i, i + 8192));
    return btoa(text);
  });
  return Buffer.from(encoded, "base64");
}

function assertSamePicture(actual, expected, what) {
  assert.equal(actual.length, expected.length, `${what}: size`);
  let differing = 0, first = -1;
  for (let i = 0; i < actual.length; i += 4) {
    if (actual.compare(expected, i, i + 4, i, i + 4) != 0) {
      differing++;
      if (first < 0) first = i / 4;
    }
  }
  if (differing > 0) {
    const at = first * 4;
    assert.fail(`${what}: ${differing} pixels differ; first at x ${first % 320}, y ${Math.floor(first / 320)}: ` +
      `page ${[...actual.subarray(at, at + 4)]}, native ${[...expected.subarray(at, at + 4)]}`);
  }
}

const darkCanvas = Buffer.alloc(320 * 200 * 4, Buffer.from([0, 0, 0, 255]));

// Replaces the display's animation frames with a clock the test advances.
function manualAnimationFrames() {
  const waiting = new Map();
  let lastId = 0, now = 0;
  window.requestAnimationFrame = callback => (waiting.set(++lastId, callback), lastId);
  window.cancelAnimationFrame = id => waiting.delete(id);
  window.advanceAnimation = (milliseconds, count = 1) => {
    for (let i = 0; i < count; i++) {
      now += milliseconds;
      const due = [...waiting.values()];
      waiting.clear();
      due.forEach(callback => callback(now));
    }
  };
}

describe("kettlebarn.html", () => {
  test("as shipped has no test hook, and the tests' build has one", () => {
    const shipped = readFileSync(pagePath, "utf8"), withHook = readFileSync(testPagePath, "utf8");
    assert.doesNotMatch(shipped, /kettlebarnTest/);
    assert.match(withHook, /window\.kettlebarnTest = /);
    for (const html of [shipped, withHook]) assert.doesNotMatch(html, /@[A-Z_]+@/);
  });

  test("loads from a server without errors or other requests and stays within 64 KiB", async () => {
    assert.ok(statSync(pagePath).size <= 64 * 1024, `the page has ${statSync(pagePath).size} bytes`);
    const page = await openPage();
    await shown(page);
    await changedFrom(page, await canvasPixels(page));
    assert.equal(await page.evaluate(() => "kettlebarnTest" in window), false);
    assert.deepEqual(page.problems, []);
    assert.deepEqual(page.requests, [pageUrl]);
    await closePage(page);
  });

  test("plays when opened from disk", async () => {
    const page = await openPage({ url: pathToFileURL(pagePath).href });
    await shown(page);
    await changedFrom(page, await canvasPixels(page));
    assert.deepEqual(page.problems, []);
    await closePage(page);
  });

  test("as shipped shows the first frames exactly as the native core composes them", async () => {
    const page = await openPage({ initScript: manualAnimationFrames });
    await shown(page);
    for (const frame of [0, 1, 2]) {
      await page.evaluate(() => window.advanceAnimation(1000 / 60));
      assertSamePicture(await canvasPixels(page), nativeFrames.get(frame), `frame ${frame}`);
    }
    assert.deepEqual(page.problems, []);
    await closePage(page);
  });

  test("shows each frame exactly as the native core composes it", async t => {
    const page = await openTestPage();
    for (const frame of ComparedFrames) {
      await t.test(`frame ${frame}`, async () => {
        await page.evaluate(n => window.kettlebarnTest.runTo(n), frame);
        assertSamePicture(await canvasPixels(page), nativeFrames.get(frame), `frame ${frame}`);
      });
    }
    assert.deepEqual(page.problems, []);
    await closePage(page);
  });

  test("Escape darkens the canvas; Enter, the keypad's Enter or a click starts again from the first frame", async () => {
    const page = await openTestPage({ initScript: manualAnimationFrames });
    const advance = (count = 1) => page.evaluate(n => window.advanceAnimation(1000 / 60, n), count);
    await advance(10);

    const restarts = [() => page.keyboard.press("Enter"), () => page.keyboard.press("NumpadEnter"),
      () => page.mouse.click(400, 300)];
    for (const restart of restarts) {
      await page.keyboard.down("Escape");
      await advance();
      assert.equal(await page.evaluate(() => window.kettlebarnTest.running()), false);
      assertSamePicture(await canvasPixels(page), darkCanvas, "after Escape");
      await advance(5);
      assertSamePicture(await canvasPixels(page), darkCanvas, "while stopped");
      await page.keyboard.up("Escape");

      await restart();
      assert.equal(await page.evaluate(() => window.kettlebarnTest.running()), true);
      assert.equal(await page.evaluate(() => window.kettlebarnTest.frames()), 0);
      for (const frame of [0, 1, 2]) {
        await advance();
        assertSamePicture(await canvasPixels(page), nativeFrames.get(frame), `frame ${frame} after the restart`);
      }
    }
    assert.deepEqual(page.problems, []);
    await closePage(page);
  });

  test("reads the keyboard as the PC's port: other keys go on, and every press of Escape is read", async t => {
    // Remote desktops and on-screen keyboards release a key before the next
    // frame reads the port; the press must still be read once.
    const cases = [
      ["Escape held", page => page.keyboard.down("Escape"), 1],
      ["a tap of Escape", page => page.keyboard.press("Escape"), 1],
      ["a tap of Escape, then of A", async page => {
        await page.keyboard.press("Escape");
        await page.keyboard.press("a");
      }, 1],
      ["a tap of A, then of Escape", async page => {
        await page.keyboard.press("a");
        await page.keyboard.press("Escape");
      }, 2],
    ];
    for (const [name, keys, framesToEnd] of cases) {
      await t.test(name, async () => {
        const page = await openTestPage({ initScript: manualAnimationFrames });
        const advance = () => page.evaluate(() => window.advanceAnimation(1000 / 60));
        const running = () => page.evaluate(() => window.kettlebarnTest.running());

        // Presses are read one a frame: four keys pressed at once take four.
        const others = ["a", "Enter", "Space", "F1"];
        for (const key of others) await page.keyboard.down(key);
        await advance();
        for (const key of others) await page.keyboard.up(key);
        for (const key of others) await advance();
        assert.equal(await running(), true, "after other keys");

        await keys(page);
        for (let frame = 1; frame < framesToEnd; frame++) await advance();
        assert.equal(await running(), true, "before the frame that reads Escape");
        await advance();
        assert.equal(await running(), false, "after the frame that reads Escape");
        assertSamePicture(await canvasPixels(page), darkCanvas, "after Escape");
        await closePage(page);
      });
    }
  });

  test("shows at most 70 frames a second, one per animation frame, and never catches up", async t => {
    for (const [rate, perSecond] of [[144, 70], [120, 70], [75, 70], [60, 60], [30, 30]]) {
      await t.test(`${rate} Hz`, async () => {
        const page = await openTestPage({ initScript: manualAnimationFrames });
        const frames = () => page.evaluate(() => window.kettlebarnTest.frames());
        await page.evaluate(hz => window.advanceAnimation(1000 / hz, hz), rate);
        const first = await frames();
        await page.evaluate(hz => window.advanceAnimation(1000 / hz, 10 * hz), rate);
        const shown = (await frames()) - first;
        assert.ok(shown <= 10 * perSecond && shown >= 10 * perSecond - 10, `${shown} frames in 10 s`);

        // A hidden page gets no animation frames; on its return one frame follows.
        await page.evaluate(() => window.advanceAnimation(60000));
        assert.equal(await frames(), first + shown + 1);
        await closePage(page);
      });
    }
  });

  test("shows the whole 4:3 picture centred on black and on whole device pixels, crisp where there is room", async t => {
    // A paused intro draws nothing more, so the patterns drawn into the
    // canvas stay; the iframe stands at the framing page's top left corner.
    for (const sizing of SizingCases) {
      await t.test(caseName(sizing), async () => {
        const { where, width, height, scale } = sizing;
        const page = await openPage({ url: where == "page" ? pageUrl : frameUrl(width, height),
          viewport: where == "page" ? { width, height } : { width: 800, height: 600 }, deviceScaleFactor: scale,
          reducedMotion: "reduce", inBrowser: await browserAt(scale) });
        const frame = where == "page" ? page : await (await page.$("iframe")).contentFrame();
        await shown(frame);
        await checkSizing(sizing, (fn, argument) => frame.evaluate(fn, argument),
          async () => decodePng(await page.screenshot({ clip: { x: 0, y: 0, width, height } })));
        assert.deepEqual(page.problems, []);
        await closePage(page);
      });
    }
  });

  // What a person does to stop the intro, or to set it going, that is not a key.
  const Pointers = [
    ["a click", page => page.mouse.click(400, 300)],
    ["a tap", page => page.touchscreen.tap(400, 300)],
  ];

  test("a click or a tap stops the intro as Escape does, and starts it again as Enter does", async t => {
    for (const [name, point] of Pointers) {
      await t.test(name, async () => {
        const page = await openTestPage({ hasTouch: true, initScript: manualAnimationFrames });
        await page.evaluate(() => window.advanceAnimation(1000 / 60, 10));

        // It stops once the click is known to be no double click; till then frames go on.
        await point(page);
        await page.waitForFunction(() => {
          window.advanceAnimation(1000 / 60);
          return !window.kettlebarnTest.running();
        }, null, { polling: 50, timeout: 5000 });
        assertSamePicture(await canvasPixels(page), darkCanvas, "after it stopped");

        await point(page);
        await page.waitForFunction(() => window.kettlebarnTest.running(), null, { timeout: 5000 });
        assert.equal(await page.evaluate(() => window.kettlebarnTest.frames()), 0);
        await page.evaluate(() => window.advanceAnimation(1000 / 60));
        assertSamePicture(await canvasPixels(page), nativeFrames.get(0), "frame 0 after the restart");
        assert.deepEqual(page.problems, []);
        await closePage(page);
      });
    }
  });

  test("asked for less motion, starts paused on the first line whole, and Enter, a click or a tap plays it", async t => {
    const keys = [["Enter", page => page.keyboard.press("Enter")], ["the keypad's Enter", page => page.keyboard.press("NumpadEnter")]];
    for (const [name, play] of [...keys, ...Pointers]) {
      await t.test(name, async () => {
        const page = await openPage({ url: testPageUrl, reducedMotion: "reduce", hasTouch: true,
          initScript: manualAnimationFrames });
        await shown(page);
        const frames = () => page.evaluate(() => window.kettlebarnTest.frames());
        const advance = () => page.evaluate(() => window.advanceAnimation(1000 / 60, 5));
        const [still, next] = StillFrames;

        await advance();
        assert.equal(await page.evaluate(() => window.kettlebarnTest.running()), false);
        assert.equal(await frames(), still + 1);
        assertSamePicture(await canvasPixels(page), nativeFrames.get(still), "the still");

        await play(page);
        await page.waitForFunction(() => window.kettlebarnTest.running(), null, { timeout: 5000 });
        await page.evaluate(() => window.advanceAnimation(1000 / 60));
        assertSamePicture(await canvasPixels(page), nativeFrames.get(next), "the frame after the still");
        assert.deepEqual(page.problems, []);
        await closePage(page);
      });
    }
  });

  test("names the board and its text lines to a screen reader, from the advert's lines", async t => {
    // The label holds the advert's lines with text, in order, the first (the
    // board's name) first.
    function assertLabelled(label, linesText) {
      const lines = linesText.replace(/^\uFEFF/, "").split(/\r?\n/).map(line => line.trim()).filter(line => line);
      assert.ok(label.startsWith(lines[0]), `the label begins ${JSON.stringify(label.slice(0, 40))}`);
      let at = 0;
      for (const line of lines) {
        const found = label.indexOf(line, at);
        assert.ok(found >= at, `${JSON.stringify(line)} in order in ${JSON.stringify(label)}`);
        at = found + line.length;
      }
    }
    const labelOf = page => page.locator("canvas").evaluate(canvas => [canvas.getAttribute("role"), canvas.ariaLabel]);

    await t.test("the advert the page is built from", async () => {
      const page = await openPage();
      await shown(page);
      const [role, label] = await labelOf(page);
      assert.equal(role, "img");
      assertLabelled(label, readFileSync(join(process.env.KETTLEBARN_ADVERT_DIR, "lines.txt"), "utf8"));
      assert.ok(await page.getByRole("img", { name: label }).isVisible());
      await closePage(page);
    });

    await t.test("another advert, with characters HTML gives a meaning", async () => {
      const directory = mkdtempSync(join(tmpdir(), "kettlebarn-label-"));
      try {
        const linesText = '\uFEFFChez "Zoé" <b>\r\n\r\n  R&D; 9600 &amp; up\r\n\r\nsysop: ñandú\r\n';
        const made = join(directory, "page.html");
        writeFileSync(join(directory, "lines.txt"), linesText);
        for (const logo of ["logo.png", "logo.txt"]) {
          const shipped = join(process.env.KETTLEBARN_ADVERT_DIR, logo);
          if (existsSync(shipped)) copyFileSync(shipped, join(directory, logo));
        }
        copyFileSync(process.env.KETTLEBARN_PAGE, made);
        execFileSync(process.env.KETTLEBARN_ADVERT_TOOL, ["rebrand", directory, made]);
        const page = await openPage({ url: pathToFileURL(made).href });
        await shown(page);
        const [role, label] = await labelOf(page);
        assert.equal(role, "img");
        assertLabelled(label, linesText);
        // The title is the board's name, also before the page runs.
        assert.equal(await page.title(), 'Chez "Zoé" <b>');
        assert.match(readFileSync(made, "utf8"), /<title>Chez &quot;Zoé&quot; &lt;b&gt;<\/title>/);
        assert.deepEqual(page.problems, []);
        await closePage(page);
      } finally {
        rmSync(directory, { recursive: true, force: true });
      }
    });
  });

  test("re-branded, plays each advert exactly as the native core composes it", async t => {
    for (const advert of process.env.KETTLEBARN_TEST_ADVERTS.split(":")) {
      await t.test(advert, async () => {
        const directory = mkdtempSync(join(tmpdir(), "kettlebarn-rebranded-"));
        try {
          const facts = JSON.parse(execFileSync(process.env.KETTLEBARN_INTRO_FACTS, ["--advert", advert], { encoding: "utf8" }));
          const frames = [0, 40, 1000, facts.firstLineWholeFrame, facts.framesInFirstCycle - 1];
          execFileSync(framesTool, ["--advert", advert, directory, ...frames.map(String)]);
          const made = join(directory, "page.html");
          copyFileSync(testPagePath, made);
          execFileSync(process.env.KETTLEBARN_ADVERT_TOOL, ["rebrand", advert, made]);
          const page = await openPage({ url: pathToFileURL(made).href });
          await page.waitForFunction(() => window.kettlebarnTest?.running());
          for (const frame of frames) {
            await page.evaluate(n => window.kettlebarnTest.runTo(n), frame);
            assertSamePicture(await canvasPixels(page), readFileSync(join(directory, `frame-${frame}.rgba`)),
              `frame ${frame}`);
          }
          assert.deepEqual(page.problems, []);
          await closePage(page);
        } finally {
          rmSync(directory, { recursive: true, force: true });
        }
      });
    }
  });

  test("with a damaged advert block says what is wrong and draws nothing", async t => {
    const directory = mkdtempSync(join(tmpdir(), "kettlebarn-damaged-"));
    try {
      const faults = { tag: "missing", version: "version", size: "sizes", checksum: "checksum", limits: "limits" };
      for (const [fault, word] of Object.entries(faults)) {
        await t.test(fault, async () => {
          const made = join(directory, `${fault}.html`);
          execFileSync(process.env.KETTLEBARN_DAMAGE_TOOL, [pagePath, made, fault]);
          const page = await openPage({ url: pathToFileURL(made).href });
          const message = page.locator("p");
          await message.filter({ hasText: word }).waitFor({ timeout: 10000 });
          assert.match(await message.textContent(), new RegExp(`^kettlebarn: the advert block .*${word}`));
          assert.equal(await page.locator("canvas").isVisible(), false);
          assert.deepEqual(page.problems, []);
          await closePage(page);
        });
      }
    } finally {
      rmSync(directory, { recursive: true, force: true });
    }
  });

  test("a double click or F switches full screen on and off", async () => {
    const page = await openTestPage();
    const fullScreen = on => page.waitForFunction(on => (document.fullscreenElement != null) == on, on, { timeout: 5000 });
    await page.mouse.dblclick(400, 300);
    await fullScreen(true);
    await page.keyboard.press("f");
    await fullScreen(false);
    await page.keyboard.press("f");
    await fullScreen(true);
    await page.mouse.dblclick(400, 300);
    await fullScreen(false);
    assert.equal(await page.evaluate(() => window.kettlebarnTest.running()), true);
    assert.deepEqual(page.problems, []);
    await closePage(page);
  });

  test("in an iframe, the click that gives the frame the keyboard does nothing more; later clicks stop and start", async () => {
    const page = await openPage({ url: frameUrl(640, 480, "&test&elsewhere"), initScript: manualAnimationFrames });
    const frame = await (await page.$("iframe")).contentFrame();
    await frame.waitForFunction(() => window.kettlebarnTest?.running());
    const running = () => frame.evaluate(() => window.kettlebarnTest.running());
    const advance = () => frame.evaluate(() => window.advanceAnimation(1000 / 60));
    assert.equal(await frame.evaluate(() => document.hasFocus()), false, "the framing page has the keyboard");

    await page.mouse.click(320, 240);
    await frame.waitForFunction(() => document.hasFocus(), null, { timeout: 5000 });
    await page.waitForTimeout(800);  // twice the time in which a double click's second click comes
    await advance();
    assert.equal(await running(), true, "after the click that gave the frame the keyboard");

    await page.keyboard.press("Escape");
    await advance();
    assert.equal(await running(), false, "after Escape");
    await page.mouse.click(320, 240);
    await frame.waitForFunction(() => window.kettlebarnTest.running(), null, { timeout: 5000 });
    await page.mouse.click(320, 240);
    await frame.waitForFunction(() => {
      window.advanceAnimation(1000 / 60);
      return !window.kettlebarnTest.running();
    }, null, { polling: 50, timeout: 5000 });
    assert.deepEqual(page.problems, []);
    await closePage(page);
  });

  test("in an iframe, a double click or F switches full screen only where the framing page allows it, silently elsewhere", async t => {
    for (const [allow, allowed] of [["fullscreen", true], [null, false]]) {
      await t.test(allow ? `allow="${allow}"` : "no allow attribute", async () => {
        const page = await openPage({ url: frameUrl(640, 480, `&elsewhere${allow ? `&allow=${allow}` : ""}`) });
        const frame = await (await page.$("iframe")).contentFrame();
        await shown(frame);
        const fullScreen = () => frame.evaluate(() => document.fullscreenElement != null);
        await page.mouse.click(320, 240);  // the frame takes the keyboard
        await page.mouse.dblclick(320, 240);
        await page.waitForTimeout(500);
        assert.equal(await fullScreen(), allowed, "after a double click");
        await page.keyboard.press("f");
        await page.waitForTimeout(500);
        assert.equal(await fullScreen(), false, "after F");
        assert.deepEqual(page.messages, []);
        await closePage(page);
      });
    }
  });

  test("tells a browser without JavaScript or WebAssembly so in the page", async t => {
    const cases = [
      ["without WebAssembly", { initScript: () => delete window.WebAssembly }],
      ["without JavaScript", { javaScriptEnabled: false }],
    ];
    for (const [name, options] of cases) {
      await t.test(name, async () => {
        const page = await openPage(options);
        assert.match(await page.locator("p").innerText(), /needs a browser with JavaScript and WebAssembly/);
        assert.equal(await page.locator("canvas").isVisible(), false);
        await closePage(page);
      });
    }
  });
});
