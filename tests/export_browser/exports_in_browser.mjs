// The exporter's outputs as a browser plays them, with Chromium's own
// decoders: the animated GIF of a whole cycle must show every frame for as
// long as the cycle lasts at the intro's own speed, looping forever; the MP4
// must play at its size and rate and show the frames it was made of; the
// animated WebP must loop with every frame.
// Run by run_browser_test.sh with
//   KETTLEBARN_EXPORT         the exporter
//   KETTLEBARN_INTRO_FACTS    the tool that prints the intro's figures (the
//                             length of a cycle, which the exporter writes by
//                             default)
import { after, before, test as nodeTest } from "node:test";
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import { mkdtempSync, readdirSync, readFileSync, rmSync } from "node:fs";
import { createServer } from "node:http";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { chromium } from "playwright-core";

// Each case has a time limit of its own (300 s), so that a slow machine stretches
// the file's run without failing it; the file as a whole has none.
const CaseTimeout = 300000;
const test = (name, options, run) =>
  typeof options == "function" ? nodeTest(name, { timeout: CaseTimeout }, options)
    : nodeTest(name, { timeout: CaseTimeout, ...options }, run);

const { framesInCycle } = JSON.parse(execFileSync(process.env.KETTLEBARN_INTRO_FACTS, { encoding: "utf8" }));

let browser, server, baseUrl;
const files = new Map();

before(async () => {
  const directory = mkdtempSync(join(tmpdir(), "kettlebarn-gif-"));
  const exports = [
    ["cycle.gif"],
    // Two seconds of video, and its frames as pictures to compare with.
    ["two-seconds.mp4", "--frames", "1:141"],
    ["frame-%03d.png", "--frames", "1:141", "--size", "320x200"],
    ["half-second.webp", "--frames", "1:36", "--size", "320x200"],
  ];
  const types = { gif: "image/gif", mp4: "video/mp4", png: "image/png", webp: "image/webp" };
  try {
    for (const [name, ...args] of exports) {
      execFileSync(process.env.KETTLEBARN_EXPORT, [join(directory, name), ...args]);
    }
    for (const name of readdirSync(directory)) {
      files.set(`/${name}`, { type: types[name.split(".").pop()], data: readFileSync(join(directory, name)) });
    }
  } finally {
    rmSync(directory, { recursive: true, force: true });
  }
  server = createServer((request, response) => {
    const file = files.get(request.url);
    if (file) response.writeHead(200, { "Content-Type": file.type }).end(file.data);
    else response.writeHead(200, { "Content-Type": "text/html; charset=utf-8" }).end("<!doctype html><title>exports</title>");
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

test("the MP4 plays at 1440 x 1080 and 70 frames a second and shows the frames it was made of", async () => {
  const page = await browser.newPage();
  await page.goto(`${baseUrl}/`);
  const seen = await page.evaluate(async () => {
    const video = document.createElement("video");
    document.body.append(video);
    video.muted = true;
    video.src = "/two-seconds.mp4";
    await new Promise((resolve, reject) => {
      video.onloadeddata = resolve;
      video.onerror = () => reject(new Error(`cannot play: ${video.error?.message}`));
    });
    const pixels = source => {
      const canvas = document.createElement("canvas");
      canvas.width = 320;
      canvas.height = 240;
      const context = canvas.getContext("2d");
      context.drawImage(source, 0, 0, 320, 240);
      return context.getImageData(0, 0, 320, 240).data;
    };
    // While it plays, the first picture shown from a second on, drawn down
    // to 4:3 at the page's width.
    let shown, mediaTime;
    const snapshot = new Promise(resolve => {
      const look = (now, frame) => {
        if (frame.mediaTime >= 1) {
          shown = pixels(video);
          mediaTime = frame.mediaTime;
          resolve();
        } else {
          video.requestVideoFrameCallback(look);
        }
      };
      video.requestVideoFrameCallback(look);
    });
    const ended = new Promise(resolve => (video.onended = resolve));
    const timeout = new Promise((resolve, reject) => setTimeout(() => reject(new Error("did not play to its end")), 30000));
    await video.play();
    await Promise.race([Promise.all([snapshot, ended]), timeout]);
    // Video frame n is intro frame n + 1.
    const meanDifference = async frame => {
      const image = new Image();
      image.src = `/frame-${String(frame).padStart(3, "0")}.png`;
      await image.decode();
      const expected = pixels(image);
      let difference = 0;
      for (let i = 0; i < shown.length; i += 4) {
        for (let c = 0; c < 3; ++c) difference += Math.abs(shown[i + c] - expected[i + c]);
      }
      return difference / (320 * 240 * 3);
    };
    const made = Math.round(mediaTime * 70) + 1;
    return {
      width: video.videoWidth,
      height: video.videoHeight,
      duration: video.duration,
      made,
      differences: [await meanDifference(1), await meanDifference(made), await meanDifference(140)],
    };
  });
  assert.equal(seen.width, 1440);
  assert.equal(seen.height, 1080);
  assert.ok(Math.abs(seen.duration - 140 / 70) < 0.02, `lasts ${seen.duration} s`);
  // Smooth scaling and 4:2:0 colour blur edges a little; the frame it was
  // made of is nearer than the video's first and last, and near in itself.
  // (Neighbouring frames differ by less than the blur.)
  const [first, made, last] = seen.differences;
  const text = `differences of frame ${seen.made} from frames 1, ${seen.made}, 140: ${seen.differences}`;
  assert.ok(made < first && made < last, text);
  assert.ok(made < 6, text);
});

test("the WebP is animated, loops forever and shows every frame at the intro's speed", async () => {
  const page = await browser.newPage();
  await page.goto(`${baseUrl}/`);
  const seen = await page.evaluate(async () => {
    const data = await (await fetch("/half-second.webp")).arrayBuffer();
    const decoder = new ImageDecoder({ data, type: "image/webp" });
    await decoder.tracks.ready;
    await decoder.completed;
    const track = decoder.tracks.selectedTrack;
    let played = 0;
    for (let i = 0; i < track.frameCount; ++i) {
      const { image } = await decoder.decode({ frameIndex: i });
      played += image.duration;
      image.close();
    }
    return { frames: track.frameCount, loops: String(track.repetitionCount), played };
  });
  assert.equal(seen.frames, 35);
  assert.equal(seen.loops, "Infinity");
  // 35 frames at 70 a second in whole milliseconds: half a second.
  assert.ok(Math.abs(seen.played - 500000) <= 1000, `plays ${seen.played} µs`);
});
