// The page's sizing in Debian's firefox-esr (headless, through WebDriver
// BiDi): the same sizes and checks as in Chromium. Run by
// run_firefox_test.sh with KETTLEBARN_PAGE, the built kettlebarn.html.
import { after, before, describe, test as nodeTest } from "node:test";
import assert from "node:assert/strict";
import { readFileSync } from "node:fs";
import { createServer } from "node:http";
import puppeteer from "puppeteer-core";
import { SizingCases, caseName, checkSizing, decodePng, framingPage } from "./picture_sizes.mjs";

// Each case has a time limit of its own (300 s), so that a slow machine stretches
// the file's run without failing it; the file as a whole has none.
const CaseTimeout = 300000;
const test = (name, options, run) =>
  typeof options == "function" ? nodeTest(name, { timeout: CaseTimeout }, options)
    : nodeTest(name, { timeout: CaseTimeout, ...options }, run);

let browser, server, origin;

before(async () => {
  const page = readFileSync(process.env.KETTLEBARN_PAGE);
  server = createServer((request, response) => {
    // /frame?width=W&height=H: another page that embeds the page in a W × H iframe.
    const { pathname, searchParams } = new URL(request.url, "http://localhost");
    const [width, height] = ["width", "height"].map(name => Number(searchParams.get(name)));
    const html = pathname == "/kettlebarn.html" ? page : pathname == "/frame" ? framingPage({ width, height }) : null;
    if (html == null) response.writeHead(404).end();
    else response.writeHead(200, { "Content-Type": "text/html; charset=utf-8" }).end(html);
  });
  await new Promise(resolve => server.listen(0, "127.0.0.1", resolve));
  origin = `http://127.0.0.1:${server.address().port}`;
  // Asked for less motion, the page pauses on a still and draws nothing
  // more, so the patterns drawn into the canvas stay.
  browser = await puppeteer.launch({ browser: "firefox", executablePath: "/usr/bin/firefox-esr", headless: true,
    protocolTimeout: 120000, extraPrefsFirefox: { "ui.prefersReducedMotion": 1 } });
});

after(async () => {
  await browser?.close();
  server?.close();
});

describe("kettlebarn.html in Firefox", () => {
  test("shows the whole 4:3 picture centred on black and on whole device pixels, crisp where there is room", async t => {
    for (const sizing of SizingCases) {
      await t.test(caseName(sizing), async () => {
        const { where, width, height, scale } = sizing;
        const page = await browser.newPage();
        try {
          const problems = [];
          page.on("console", message => message.type() == "error" && problems.push(message.text()));
          page.on("pageerror", error => problems.push(error.message));
          await page.setViewport({ ...(where == "page" ? { width, height } : { width: 800, height: 600 }),
            deviceScaleFactor: scale });
          await page.goto(where == "page" ? `${origin}/kettlebarn.html` : `${origin}/frame?width=${width}&height=${height}`);
          const frame = where == "page" ? page.mainFrame() : page.mainFrame().childFrames()[0];
          await frame.waitForFunction(() => document.querySelector("p") == null);
          await checkSizing(sizing, (fn, argument) => frame.evaluate(fn, argument),
            async () => decodePng(Buffer.from(await page.screenshot({ clip: { x: 0, y: 0, width, height } }))));
          assert.deepEqual(problems, []);
        } finally {
          await page.close();
        }
      });
    }
  });
});
