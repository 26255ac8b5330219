// The maker page's scripts in real browsers, inlined into a page opened from
// disk as the maker page is: videos that MakerVideo makes in the system's
// Chromium (and in firefox-esr where it is installed: its H.264 encoder
// reorders frames) checked by ffprobe and ffmpeg (codec, size, exact rate and
// frame count, every frame's colour in order, seek points) and played by
// Chromium; cancelling; and MakerZip inflating through Chromium. Run by
// run_browser_test.sh with
//   KETTLEBARN_MAKER_DIR   the folder of the maker page's scripts
import { after, before, describe, test as nodeTest } from "node:test";
import assert from "node:assert/strict";
import { execFileSync, spawn } from "node:child_process";
import { existsSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { pathToFileURL } from "node:url";
import { chromium } from "playwright-core";

// Each case has a time limit of its own (300 s), so that a slow machine stretches
// the file's run without failing it; the file as a whole has none.
const CaseTimeout = 300000;
const test = (name, options, run) =>
  typeof options == "function" ? nodeTest(name, { timeout: CaseTimeout }, options)
    : nodeTest(name, { timeout: CaseTimeout, ...options }, run);

const Rate = 70;
// Frame i is one flat colour that tells it apart: i in base 6, a digit in each of red, green and blue.
const colourOf = i => [i % 6, Math.floor(i / 6) % 6, Math.floor(i / 36) % 6].map(digit => 28 + 40 * digit);
const ColourTolerance = 10;  // lossy coding; a wrong colour matrix or range is off by 14 and more
const script = name => readFileSync(join(process.env.KETTLEBARN_MAKER_DIR, name), "utf8");

// The page: both scripts as the maker page inlines them, and what the tests call.
const Page = `<!doctype html><meta charset="utf-8"><title>maker scripts</title>
<script>${script("zip.js")}</script>
<script>${script("video.js")}</script>
<script>
"use strict";
const colourOf = ${colourOf};
const encoders = [];  // every encoder made, to see each released
window.VideoEncoder = class extends VideoEncoder {
  constructor(init) {
    super(init);
    encoders.push(this);
  }
};
let lastVideo;
const toBase64 = bytes => {
  let text = "";
  for (let i = 0; i < bytes.length; i += 8192) text += String.fromCharCode(...bytes.subarray(i, i + 8192));
  return btoa(text);
};
const fromBase64 = text => Uint8Array.from(atob(text), letter => letter.charCodeAt(0));

// Makes a video of numbered colours; aborts when frame abortAt is drawn (at once if -2).
async function makeVideo(format, width, height, frameCount, abortAt = -1) {
  const drawn = [], progress = [], controller = new AbortController();
  if (abortAt == -2) controller.abort();
  const result = { drawn, progress };
  try {
    lastVideo = await MakerVideo.make({ format, width, height, framesPerSecond: { numerator: 70, denominator: 1 }, frameCount,
      signal: controller.signal, onProgress: (done, total) => progress.push([done, total]),
      async drawFrame(index, context) {
        drawn.push(index);
        if (index == abortAt) controller.abort();
        context.fillStyle = "rgb(" + colourOf(index).join(" ") + ")";
        context.fillRect(0, 0, width, height);
      } });
    Object.assign(result, { mimeType: lastVideo.mimeType, bytes: toBase64(lastVideo.bytes) });
  } catch (error) {
    Object.assign(result, { error: error.name, message: error.message });
  }
  result.released = encoders.every(encoder => encoder.state == "closed");
  return result;
}

// The last video played by the browser: its length, and the colour shown once sought to a frame.
async function playLastVideo(frame) {
  const video = document.createElement("video");
  video.muted = true;
  video.src = URL.createObjectURL(new Blob([lastVideo.bytes], { type: lastVideo.mimeType }));
  await new Promise((resolve, reject) => Object.assign(video, { onloadeddata: resolve, onerror: () => reject(new Error("cannot play")) }));
  // "seeked" can come before the frame is there to be drawn (seen under
  // load): wait for the frame sought to be presented too.
  const presented = new Promise(resolve => video.requestVideoFrameCallback(() => resolve()));
  video.currentTime = (frame + 0.5) / 70;
  await new Promise(resolve => video.onseeked = resolve);
  await presented;
  const canvas = new OffscreenCanvas(video.videoWidth, video.videoHeight), context = canvas.getContext("2d");
  context.drawImage(video, 0, 0);
  return { duration: video.duration, colour: [...context.getImageData(canvas.width >> 1, canvas.height >> 1, 1, 1).data.slice(0, 3)] };
}
</script>`;

let directory, pageUrl;
before(() => {
  directory = mkdtempSync(join(tmpdir(), "kettlebarn-maker-"));
  writeFileSync(join(directory, "maker.html"), Page);
  pageUrl = pathToFileURL(join(directory, "maker.html")).href;
});
after(() => rmSync(directory, { recursive: true, force: true }));

// A browser the tests drive: evaluate(expression) resolves to the JSON value of its (awaited) result.
async function openChromium() {
  const browser = await chromium.launch({
    executablePath: "/usr/bin/chromium",
    args: ["--headless", "--no-sandbox", "--disable-gpu", "--disable-quic", "--no-first-run",
      "--disable-background-networking", "--disable-component-update", "--disable-sync"],
    timeout: 60000,
  });
  const page = await browser.newPage();
  const problems = [];
  page.on("pageerror", error => problems.push(error.message));
  page.on("request", request => !/^blob:/.test(request.url()) && request.url() != pageUrl && problems.push(`request: ${request.url()}`));
  await page.goto(pageUrl);
  return { page, problems, evaluate: expression => page.evaluate(expression), close: () => browser.close() };
}

// firefox-esr through WebDriver BiDi, the protocol it speaks itself.
async function openFirefox() {
  const profile = mkdtempSync(join(directory, "firefox-"));
  const firefox = spawn("firefox-esr", ["--headless", "--remote-debugging-port=0", "--profile", profile, "about:blank"],
    { stdio: ["ignore", "ignore", "pipe"] });
  process.on("exit", () => firefox.kill());
  const address = await new Promise((resolve, reject) => {
    let log = "";
    setTimeout(() => reject(new Error(`firefox-esr did not start its WebDriver BiDi: ${log}`)), 60000).unref();
    firefox.stderr.on("data", data => {
      log += data;
      const found = /WebDriver BiDi listening on (ws:\S+)/.exec(log);
      if (found) resolve(found[1]);
    });
    firefox.on("exit", () => reject(new Error(`firefox-esr stopped: ${log}`)));
  });
  const socket = new WebSocket(`${address}/session`), waiting = new Map();
  await new Promise((resolve, reject) => Object.assign(socket, { onopen: resolve, onerror: reject }));
  socket.onmessage = ({ data }) => {
    const message = JSON.parse(data);
    waiting.get(message.id)?.(message);
  };
  let lastId = 0;
  const send = (method, params) => new Promise((resolve, reject) => {
    const id = ++lastId;
    waiting.set(id, message => message.error ? reject(new Error(`${method}: ${message.message}`)) : resolve(message.result));
    socket.send(JSON.stringify({ id, method, params }));
  });
  await send("session.new", { capabilities: {} });
  const { contexts: [{ context }] } = await send("browsingContext.getTree", {});
  await send("browsingContext.navigate", { context, url: pageUrl, wait: "complete" });
  const evaluate = async expression => {
    const result = await send("script.evaluate", { expression: `(async () => JSON.stringify(await (${expression})))()`,
      target: { context }, awaitPromise: true });
    if (result.type == "exception") throw new Error(`${expression}: ${result.exceptionDetails.text}`);
    return JSON.parse(result.result.value);
  };
  return { evaluate, close: () => {
    socket.close();
    firefox.kill();
  } };
}

const probe = (file, entries, ...more) =>
  JSON.parse(execFileSync("ffprobe", ["-v", "error", "-of", "json", "-show_entries", entries, ...more, file], { encoding: "utf8" }));

// An EBML element's children: ID, where the element starts, where its body starts, its size.
function children(bytes, start, end) {
  const found = [];
  for (let at = start; at < end;) {
    const idLength = Math.clz32(bytes[at]) - 23, sizeLength = Math.clz32(bytes[at + idLength]) - 23;
    let size = bytes[at + idLength] & 0xFF >> sizeLength;
    for (let i = 1; i < sizeLength; i++) size = size * 256 + bytes[at + idLength + i];
    found.push({ id: bytes.readUIntBE(at, idLength), at, body: at + idLength + sizeLength, size });
    at += idLength + sizeLength + size;
  }
  return found;
}
const uintOf = (bytes, { body, size }) => bytes.subarray(body, body + size).reduce((value, byte) => value * 256 + byte, 0);
const child = (bytes, parent, id) => children(bytes, parent.body, parent.body + parent.size).filter(element => element.id == id);

// The seek head finds Info, Tracks and Cues; each cue points at the cluster of a key frame, at its time.
function assertSeekPoints(bytes, keyTimes) {
  const [, segment] = children(bytes, 0, bytes.length);
  const top = children(bytes, segment.body, segment.body + segment.size);
  const at = position => top.find(element => element.at == segment.body + position);
  assert.deepEqual(top.slice(0, 4).map(element => element.id), [0x114D9B74, 0x1549A966, 0x1654AE6B, 0x1C53BB6B]);
  for (const seek of child(bytes, top[0], 0x4DBB)) {
    const [id] = child(bytes, seek, 0x53AB), [position] = child(bytes, seek, 0x53AC);
    assert.equal(at(uintOf(bytes, position))?.id, uintOf(bytes, id), "a seek entry's position");
  }
  const cues = child(bytes, top[3], 0xBB).map(point => {
    const [time] = child(bytes, point, 0xB3), [positions] = child(bytes, point, 0xB7), [cluster] = child(bytes, positions, 0xF1);
    const found = at(uintOf(bytes, cluster));
    assert.equal(found?.id, 0x1F43B675, "a cue's cluster");
    assert.equal(uintOf(bytes, child(bytes, found, 0xE7)[0]), uintOf(bytes, time), "the cluster's time");
    return uintOf(bytes, time) / 1000;
  });
  assert.deepEqual(cues, keyTimes);
}

// ffprobe and ffmpeg on a video made of numbered colours.
function checkVideo(made, { format, width, height, frameCount }) {
  const bytes = Buffer.from(made.bytes, "base64"), file = join(directory, `video.${format}`);
  writeFileSync(file, bytes);
  assert.equal(made.mimeType, `video/${format}`);
  const { streams: [stream], format: { duration } } = probe(file,
    "stream=codec_name,width,height,r_frame_rate,avg_frame_rate,nb_read_frames:format=duration", "-count_frames");
  assert.match(stream.codec_name, format == "webm" ? /^vp[89]$/ : /^h264$/);
  assert.deepEqual([stream.width, stream.height, stream.r_frame_rate, stream.avg_frame_rate, Number(stream.nb_read_frames)],
    [width, height, `${Rate}/1`, `${Rate}/1`, frameCount]);
  assert.ok(Math.abs(duration - frameCount / Rate) < 0.001, `duration ${duration}`);

  // Every frame at its time; a key frame at least every 2 seconds.
  const packets = probe(file, "packet=pts_time,flags").packets.map(({ pts_time, flags }) => ({ time: Number(pts_time), key: flags[0] == "K" }))
    .sort((a, b) => a.time - b.time);
  packets.forEach(({ time }, i) => assert.ok(Math.abs(time - i / Rate) < 0.001, `frame ${i} at ${time}`));
  const keys = packets.flatMap(({ key }, i) => key ? [i] : []);
  assert.equal(keys[0], 0);
  keys.forEach((key, i) => assert.ok((keys[i + 1] ?? frameCount) - key <= 2 * Rate, `key frames ${keys}`));
  if (format == "webm") {
    assertSeekPoints(bytes, keys.map(i => Math.round(i * 1000 / Rate) / 1000));
  } else {
    const boxes = [];
    for (let at = 0; at < bytes.length; at += bytes.readUInt32BE(at)) boxes.push(bytes.toString("latin1", at + 4, at + 8));
    assert.deepEqual(boxes, ["ftyp", "moov", "mdat"], "the index before the frames");
  }

  const pixels = execFileSync("ffmpeg", ["-v", "error", "-i", file, "-f", "rawvideo", "-pix_fmt", "rgb24", "-vsync", "passthrough", "-"],
    { maxBuffer: 1 << 30 });
  const frameSize = width * height * 3;
  assert.equal(pixels.length, frameCount * frameSize, "decoded frames");
  for (let i = 0; i < frameCount; i++) {
    for (const [x, y] of [[width >> 1, height >> 1], [3, 3], [width - 4, height - 4]]) {
      const at = i * frameSize + (y * width + x) * 3, shown = [...pixels.subarray(at, at + 3)];
      assert.ok(shown.every((value, c) => Math.abs(value - colourOf(i)[c]) <= ColourTolerance), `frame ${i} at ${x}, ${y}: ${shown}, not ${colourOf(i)}`);
    }
  }
  assert.deepEqual(made.drawn, Array.from({ length: frameCount }, (_, i) => i), "drawn in order");
  assert.deepEqual(made.progress.at(-1), [frameCount, frameCount]);
  assert.ok(made.released, "the encoder released");
}

const Videos = [
  { width: 320, height: 200, frameCount: 150 },
  { width: 1440, height: 1080, frameCount: 4 },
];

describe("the maker page's scripts in Chromium", () => {
  let browser, support;
  before(async () => {
    browser = await openChromium();
    support = await browser.evaluate("MakerVideo.support()");
  });
  after(() => browser?.close());

  test("MakerVideo.support finds WebM, and MP4 or says why not", async () => {
    console.log(`Chromium: ${JSON.stringify(support)}`);
    assert.equal(support.webm, true);
    assert.match(support.why, support.mp4 ? /^$/ : /cannot encode H\.264.*kettlebarn-export --advert FOLDER advert\.mp4/);
  });

  test("MakerVideo.support says so where the browser has no WebCodecs, and make refuses", async () => {
    const answer = await browser.evaluate(`(async () => {
      const encoder = window.VideoEncoder;
      delete window.VideoEncoder;
      try {
        const refused = await MakerVideo.make({ format: "webm", width: 2, height: 2, framesPerSecond: { numerator: 1, denominator: 1 },
          frameCount: 1, drawFrame() {} }).catch(error => error.message);
        return [await MakerVideo.support(), refused];
      } finally {
        window.VideoEncoder = encoder;
      }
    })()`);
    const why = "This browser has no WebCodecs, so it cannot make a video here; use kettlebarn-export --advert FOLDER advert.webm.";
    assert.deepEqual(answer, [{ webm: false, mp4: false, why }, why]);
  });

  for (const format of ["webm", "mp4"]) {
    for (const video of Videos) {
      test(`MakerVideo.make: ${format}, ${video.frameCount} frames of ${video.width} × ${video.height}`, async t => {
        if (format == "mp4" && !support.mp4) return t.skip(`this Chromium makes no MP4: ${support.why}`);
        const made = await browser.evaluate(`makeVideo("${format}", ${video.width}, ${video.height}, ${video.frameCount})`);
        assert.equal(made.error, undefined, made.message);
        checkVideo(made, { format, ...video });
        if (video.frameCount > 2 * Rate) {
          const canPlay = await browser.evaluate(`document.createElement("video").canPlayType(lastVideo.mimeType)`);
          if (!canPlay) return t.diagnostic(`this Chromium cannot play ${format}`);
          const played = await browser.evaluate(`playLastVideo(${2 * Rate + 1})`);
          assert.ok(Math.abs(played.duration - video.frameCount / Rate) < 0.001, `played for ${played.duration} s`);
          assert.ok(played.colour.every((value, c) => Math.abs(value - colourOf(2 * Rate + 1)[c]) <= ColourTolerance), `sought: ${played.colour}`);
        }
      });
    }
  }

  test("MakerVideo.make stops when aborted, draws no more, releases the encoder, and rejects with an AbortError", async t => {
    for (const [when, abortAt, drawn] of [["while drawing frame 10", 10, 11], ["before it starts", -2, 0]]) {
      await t.test(when, async () => {
        const made = await browser.evaluate(`makeVideo("webm", 320, 200, 1000, ${abortAt})`);
        assert.deepEqual([made.error, made.drawn.length, made.released, made.bytes], ["AbortError", drawn, true, undefined]);
      });
    }
  });

  test("MakerZip inflates through Chromium, feeding it a zip bomb in small pieces only", async () => {
    const zips = JSON.parse(execFileSync("python3", ["-c", `
import base64, io, json, zipfile
def deflated(entries):
    out = io.BytesIO()
    with zipfile.ZipFile(out, "w", zipfile.ZIP_DEFLATED) as z:
        for name, data in entries: z.writestr(name, data)
    return bytearray(out.getvalue())
files = deflated([("mön-advert/lines.txt", "LINE ONE\\nLINE TWO\\n" * 50), ("mön-advert/logo.png", bytes(range(256)) * 9)])
# 64 MiB of zeros that claims to be 1 MiB, in its local header and in the directory
bomb = deflated([("zeros", bytes(64 << 20))])
for at in (22, bomb.rfind(b"PK\\x01\\x02") + 24): bomb[at:at + 4] = (1 << 20).to_bytes(4, "little")
print(json.dumps([base64.b64encode(z).decode() for z in (files, bomb)]))`], { encoding: "utf8", maxBuffer: 1 << 26 }));

    const result = await browser.evaluate(`(async () => {
      const files = await MakerZip.read(fromBase64(${JSON.stringify(zips[0])}));
      const write = WritableStreamDefaultWriter.prototype.write;
      let fed = 0;
      WritableStreamDefaultWriter.prototype.write = function (chunk) {
        fed += chunk.byteLength;
        return write.call(this, chunk);
      };
      const refused = await MakerZip.read(fromBase64(${JSON.stringify(zips[1])})).catch(error => error.message);
      WritableStreamDefaultWriter.prototype.write = write;
      return { names: [...files.keys()], sizes: [...files.values()].map(bytes => bytes.length), refused, fed };
    })()`);
    assert.deepEqual(result.names, ["mön-advert/lines.txt", "mön-advert/logo.png"]);
    assert.deepEqual(result.sizes, [900, 2304]);
    assert.match(result.refused, /"zeros" does not expand to the size/);
    assert.ok(result.fed <= 8 << 10, `fed ${result.fed} bytes of the bomb's ${Buffer.from(zips[1], "base64").length}`);
    assert.deepEqual(browser.problems, []);
  });
});

describe("MakerVideo in firefox-esr", () => {
  const missing = !existsSync("/usr/bin/firefox-esr") ? "firefox-esr is not installed"
    : typeof WebSocket != "function" ? "this Node.js has no WebSocket to drive it with" : "";
  let browser, support;
  before(async () => {
    if (missing) return;
    browser = await openFirefox();
    support = await browser.evaluate("MakerVideo.support()");
    console.log(`firefox-esr: ${JSON.stringify(support)}`);
  });
  after(() => browser?.close());

  for (const format of ["webm", "mp4"]) {
    test(`MakerVideo.make: ${format}, 150 frames of 320 × 200, or says why not`, async t => {
      if (missing) return t.skip(missing);
      if (!support[format]) return assert.match(support.why, format == "webm" ? /VP9 or VP8|WebCodecs/ : /H\.264|WebCodecs/);
      const made = await browser.evaluate(`makeVideo("${format}", 320, 200, 150)`);
      assert.equal(made.error, undefined, made.message);
      checkVideo(made, { format, ...Videos[0] });
    });
  }
});
