// The animated GIF of a whole cycle as a browser plays it: Chromium's own
// decoder must see every frame, for as long as the cycle lasts at the
// intro's own speed, looping forever.
// Run by run_gif_test.sh with
//   KETTLEBARN_EXPORT         the exporter
//   KETTLEBARN_INTRO_FACTS    the tool that prints the intro's figures (the
//                             length of a cycle, which the exporter writes by
//                             default)
import { after, before, test } from "node:test";
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import { mkdtempSync, readFileSync, rmSync } from "node:fs";
import { createServer } from "node:http";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { chromium } from "playwright-core";

const { framesInCycle } = JSON.parse(execFileSync(process.env.KETTLEBARN_INTRO_FACTS, { encoding: "utf8" }));

let browser, server, baseUrl;

before(async () => {
  const directory = mkdtempSync(join(tmpdir(), "kettlebarn-gif-"));
  let gif;
  try {
    execFileSync(process.env.KETTLEBARN_EXPORT, [join(directory, "cycle.gif")]);
    gif = readFileSync(join(directory, "cycle.gif"));
  } finally {
    rmSync(directory, { recursive: true, force: true });
  }
  server = createServer((request, response) => {
    if (request.url == "/cycle.gif") response.writeHead(200, { "Content-Type": "image/gif" }).end(gif);
    else response.writeHead(200, { "Content-Type": "text/html; charset=utf-8" }).end("<!doctype html><title>gif</title>");
  });
  await new Promise(resolve => server.listen(0, "127.0.0.1", resolve));
  baseUrl = `http://127.0.0.1:${server.address().port}`;
  browser = await chromium.launch({
    executablePath: "/usr/bin/chromium",
    args: ["--headless", "--no-sandbox", "--disable-gpu", "--no-first-run", "--disable-background-networking",
      "--disable-component-update", "--disable-sync"],
    timeout: 60000,
  });
});

after(async () => {
  await browser?.close();
  server?.close();
});

test("a whole cycle plays for its length at real speed and loops forever", async () => {
  const page = await browser.newPage();
  await page.goto(`${baseUrl}/`);
  const seen = await page.evaluate(async () => {
    const data = await (await fetch("/cycle.gif")).arrayBuffer();
    const decoder = new ImageDecoder({ data, type: "image/gif" });
    await decoder.tracks.ready;
    await decoder.completed;
    const track = decoder.tracks.selectedTrack;
    const durations = {};
    let size = "";
    for (let i = 0; i < track.frameCount; ++i) {
      const { image } = await decoder.decode({ frameIndex: i });
      durations[image.duration] = (durations[image.duration] ?? 0) + 1;
      size = `${image.displayWidth}x${image.displayHeight}`;
      image.close();
    }
    return { frames: track.frameCount, loops: String(track.repetitionCount), durations, size };
  });
  // Every second frame of a cycle, 2/70 s each as whole centiseconds of 2
  // and 3 (the browser's durations are in microseconds), together as long
  // as the cycle at the intro's 70 frames a second.
  assert.equal(seen.frames, Math.ceil(framesInCycle / 2));
  assert.equal(seen.loops, "Infinity");
  assert.equal(seen.size, "640x480");
  assert.deepEqual(Object.keys(seen.durations).sort(), ["20000", "30000"]);
  const played = 20000 * seen.durations[20000] + 30000 * seen.durations[30000];
  assert.ok(Math.abs(played - framesInCycle / 70 * 1e6) <= 10000, `plays ${played} µs`);
});
