// The page's sizing in Firefox (Debian's firefox-esr, headless), driven
// through WebDriver BiDi: the same sizes and checks as in Chromium. Run by
// run_firefox_test.sh with KETTLEBARN_PAGE, the built kettlebarn.html.
import { after, before, describe, test } from "node:test";
import assert from "node:assert/strict";
import { spawn } from "node:child_process";
import { mkdtempSync, readFileSync, rmSync, writeFileSync } from "node:fs";
import { createServer } from "node:http";
import { tmpdir } from "node:os";
import { join } from "node:path";
import WebSocket from "ws";
import { SizingCases, caseName, checkCrisp, checkStripes, decodePng, drawCoordinates, drawStripes, findPicture,
  framingPage } from "./picture_sizes.mjs";

const FirefoxProgram = process.env.KETTLEBARN_FIREFOX ?? "/usr/bin/firefox-esr";
// A quiet start, and the page asked for less motion: it pauses on a still and
// draws nothing more, so the patterns drawn into the canvas stay.
const Preferences = {
  "browser.shell.checkDefaultBrowser": false,
  "browser.startup.homepage_override.mstone": "ignore",
  "datareporting.policy.dataSubmissionEnabled": false,
  "app.update.disabledForTesting": true,
  "ui.prefersReducedMotion": 1,
};

let firefox, profile, socket, server, origin;
const waiting = new Map();
let lastId = 0;

function send(method, params = {}) {
  return new Promise((resolve, reject) => {
    waiting.set(++lastId, { resolve, reject, method });
    socket.send(JSON.stringify({ id: lastId, method, params }));
  });
}

async function evaluate(context, fn, argument) {
  const expression = `(${fn})(${JSON.stringify(argument ?? null)})`;
  const reply = await send("script.evaluate", { expression, target: { context }, awaitPromise: true });
  if (reply.type == "exception") assert.fail(`${reply.exceptionDetails.text} in the page`);
  return reply.result.value;
}

async function waitFor(context, fn) {
  for (const deadline = Date.now() + 20000; Date.now() < deadline;) {
    if (await evaluate(context, fn)) return;
    await new Promise(resolve => setTimeout(resolve, 50));
  }
  assert.fail(`timed out waiting for ${fn}`);
}

before(async () => {
  const page = readFileSync(process.env.KETTLEBARN_PAGE);
  server = createServer((request, response) => {
    const { pathname, searchParams } = new URL(request.url, "http://localhost");
    const html = { "/kettlebarn.html": page, "/frame": () => framingPage({
      width: Number(searchParams.get("width")), height: Number(searchParams.get("height")) }) }[pathname];
    if (html == null) return response.writeHead(404).end();
    response.writeHead(200, { "Content-Type": "text/html; charset=utf-8" }).end(typeof html == "function" ? html() : html);
  });
  await new Promise(resolve => server.listen(0, "127.0.0.1", resolve));
  origin = `http://127.0.0.1:${server.address().port}`;

  profile = mkdtempSync(join(tmpdir(), "kettlebarn-firefox-"));
  writeFileSync(join(profile, "user.js"), Object.entries(Preferences)
    .map(([name, value]) => `user_pref(${JSON.stringify(name)}, ${JSON.stringify(value)});\n`).join(""));
  firefox = spawn(FirefoxProgram, ["--headless", "--no-remote", "--profile", profile, "--remote-debugging-port=0"],
    { stdio: ["ignore", "ignore", "pipe"] });
  const address = await new Promise((resolve, reject) => {
    let said = "";
    const timer = setTimeout(() => reject(new Error(`Firefox did not start: ${said}`)), 60000);
    firefox.stderr.on("data", data => {
      said += data;
      const found = /WebDriver BiDi listening on (ws:\/\/\S+)/.exec(said);
      if (found) {
        clearTimeout(timer);
        resolve(found[1]);
      }
    });
    firefox.on("exit", status => reject(new Error(`Firefox ended with status ${status}: ${said}`)));
  });
  socket = new WebSocket(`${address}/session`);
  await new Promise((resolve, reject) => socket.once("open", resolve).once("error", reject));
  socket.on("message", data => {
    const message = JSON.parse(data);
    const call = waiting.get(message.id);
    if (!call) return;
    waiting.delete(message.id);
    if (message.type == "error") call.reject(new Error(`${call.method}: ${message.error}: ${message.message}`));
    else call.resolve(message.result);
  });
  await send("session.new", { capabilities: {} });
});

after(async () => {
  socket?.close();
  if (firefox && firefox.exitCode == null) {
    firefox.kill();
    await new Promise(resolve => firefox.once("exit", resolve));
  }
  if (profile) rmSync(profile, { recursive: true, force: true });
  server?.close();
});

describe("kettlebarn.html in Firefox", () => {
  test("shows the whole 4:3 picture centred on black and on whole device pixels, crisp where there is room", async t => {
    for (const sizing of SizingCases) {
      await t.test(caseName(sizing), async () => {
        const { where, width, height, scale, rows, crisp } = sizing;
        const { context } = await send("browsingContext.create", { type: "tab" });
        try {
          await send("browsingContext.setViewport", { context, devicePixelRatio: scale,
            viewport: where == "page" ? { width, height } : { width: 800, height: 600 } });
          const url = where == "page" ? `${origin}/kettlebarn.html` : `${origin}/frame?width=${width}&height=${height}`;
          await send("browsingContext.navigate", { context, url, wait: "complete" });
          const [tree] = (await send("browsingContext.getTree", { root: context })).contexts;
          const inner = where == "page" ? context : tree.children[0].context;
          await waitFor(inner, () => document.querySelector("p") == null);
          const rendering = await evaluate(inner, () => getComputedStyle(document.querySelector("canvas")).imageRendering);
          assert.equal(rendering, crisp ? "pixelated" : "auto");

          const screenshot = async () => decodePng(Buffer.from((await send("browsingContext.captureScreenshot", { context })).data, "base64"));
          const area = { left: 0, top: 0, width: width * scale, height: height * scale };
          await evaluate(inner, drawCoordinates);
          const shot = await screenshot();
          const box = findPicture(shot, area, sizing);
          if (crisp) checkCrisp(shot, box);
          for (let offset = 0; !crisp && rows >= 200 && offset < 6; offset++) {
            await evaluate(inner, drawStripes, offset);
            const stripes = await screenshot();
            checkStripes(stripes, findPicture(stripes, area, sizing), offset);
          }
        } finally {
          await send("browsingContext.close", { context });
        }
      });
    }
  });
});
