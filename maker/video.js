"use strict";
// MakerVideo: the intro as a video file, encoded by the browser (WebCodecs)
// and put into a WebM or MP4 file here (a classic script; no network).
//   await MakerVideo.support(shape?)  shape: {width, height, framesPerSecond} of the
//                      video to be made (1440 × 1080 at 70/1 if left out). Resolves to
//                      {webm, mp4, why}: whether this browser encodes each (WebM: VP9,
//                      else VP8; MP4: H.264) and, where one cannot be made, a sentence
//                      for the user saying why and what to use instead ("" if both can).
//   await MakerVideo.make({format, width, height, framesPerSecond, frameCount,
//                          drawFrame, onProgress, signal})
//                      format "webm" or "mp4"; framesPerSecond {numerator, denominator};
//                      drawFrame(index, context2d) (may be async) draws frame index
//                      (0 to frameCount - 1, in order) into a width × height 2D context;
//                      onProgress(done, total) after each frame encoded; signal an
//                      optional AbortSignal. Resolves to {bytes, mimeType}: every frame
//                      timed exactly at the rate, a key frame at least every 2 s, seek
//                      points (WebM Cues; MP4 with its index first, so that it plays while
//                      loading). Rejects with signal.reason (an AbortError) once aborted,
//                      the encoder released; with an Error saying why where the browser
//                      cannot make the format or its encoder fails.
const MakerVideo = (() => {
  const Shape = { width: 1440, height: 1080, framesPerSecond: { numerator: 70, denominator: 1 } };
  const KeyFrameSeconds = 2;
  // Bits a pixel a frame: on the intro's own frames at 1440 × 1080 quality is flat
  // from 0.01 up (large flat pixels); three times that leaves room for busier
  // adverts. Small videos have as much detail as large ones, so no less than 2 Mbit/s.
  const BitsPerPixel = 0.03, LeastBitrate = 2e6;
  const QueuedFrames = 4;  // frames handed to the encoder and not yet taken; more only holds memory
  const Exporter = "kettlebarn-export --advert FOLDER";
  // The smallest level whose picture size and rate (in samples, or H.264 macroblocks) hold the video.
  const Vp9Levels = [[10, 36864, 829440], [11, 73728, 2764800], [20, 122880, 4608000], [21, 245760, 9216000],
    [30, 552960, 20736000], [31, 983040, 36864000], [40, 2228224, 83558400], [41, 2228224, 160432128],
    [50, 8912896, 311951360], [51, 8912896, 588251136], [52, 8912896, 1176502272], [60, 35651584, 1176502272],
    [61, 35651584, 2353004544], [62, 35651584, 4706009088]];
  const AvcLevels = [[10, 99, 1485], [11, 396, 3000], [12, 396, 6000], [13, 396, 11880], [21, 792, 19800],
    [22, 1620, 20250], [30, 1620, 40500], [31, 3600, 108000], [32, 5120, 216000], [40, 8192, 245760],
    [42, 8704, 522240], [50, 22080, 589824], [51, 36864, 983040], [52, 36864, 2073600], [60, 139264, 4177920],
    [61, 139264, 8355840], [62, 139264, 16711680]];

  function level(levels, picture, rate, radix) {
    const found = levels.find(([, most, fastest]) => picture <= most && rate <= fastest) ?? levels[levels.length - 1];
    return found[0].toString(radix).toUpperCase().padStart(2, "0");
  }

  // The encoder settings for a format, one per codec to try, best first.
  function configs(format, { width, height, framesPerSecond: { numerator, denominator } }) {
    const rate = numerator / denominator;
    const common = { width, height, framerate: rate, latencyMode: "quality", bitrate: Math.round(Math.max(LeastBitrate, width * height * rate * BitsPerPixel)) };
    if (format == "webm") {
      return [{ ...common, codec: `vp09.00.${level(Vp9Levels, width * height, width * height * rate, 10)}.08` }, { ...common, codec: "vp8" }];
    }
    const blocks = Math.ceil(width / 16) * Math.ceil(height / 16), avcLevel = level(AvcLevels, blocks, blocks * rate, 16);
    // High, Main, then Constrained Baseline, which every H.264 encoder has.
    return ["6400", "4D00", "42E0"].map(profile => ({ ...common, codec: `avc1.${profile}${avcLevel}`, avc: { format: "avc" } }));
  }

  async function choose(format, shape) {
    for (const config of configs(format, shape)) {
      try {
        if ((await VideoEncoder.isConfigSupported(config)).supported) return config;
      } catch {
        // a setting this browser does not know: try the next codec
      }
    }
    return null;
  }

  async function support(shape = {}) {
    shape = { ...Shape, ...shape };
    if (typeof VideoEncoder != "function" || typeof VideoFrame != "function") {
      const where = typeof isSecureContext == "boolean" && !isSecureContext
        ? "This page is not opened from disk or over https, so the browser gives it no video encoder (WebCodecs)"
        : "This browser has no WebCodecs, so it cannot make a video here";
      return { webm: false, mp4: false, why: `${where}; use ${Exporter} advert.webm.` };
    }
    const webm = !!await choose("webm", shape), mp4 = !!await choose("mp4", shape);
    const why = [webm ? "" : `This browser cannot encode VP9 or VP8 at ${shape.width} × ${shape.height}, so it cannot make a WebM here; use ${Exporter} advert.webm.`,
      mp4 ? "" : `This browser cannot encode H.264 at ${shape.width} × ${shape.height}, so it cannot make an MP4 here; use ${Exporter} advert.mp4.`];
    return { webm, mp4, why: why.filter(Boolean).join(" ") };
  }

  async function make({ format, width, height, framesPerSecond, frameCount, drawFrame, onProgress = () => {}, signal }) {
    const { numerator, denominator } = framesPerSecond ?? {};
    if ((format != "webm" && format != "mp4") || typeof drawFrame != "function" ||
        ![width, height, numerator, denominator, frameCount].every(n => Number.isSafeInteger(n) && n > 0)) {
      throw new TypeError("MakerVideo.make: format must be webm or mp4; sizes, the rate's parts and frameCount whole numbers above 0; drawFrame a function");
    }
    signal?.throwIfAborted();
    const shape = { width, height, framesPerSecond };
    const config = typeof VideoEncoder == "function" && typeof VideoFrame == "function" && await choose(format, shape);
    if (!config) throw new Error((await support(shape)).why);
    signal?.throwIfAborted();

    const canvas = typeof OffscreenCanvas == "function" ? new OffscreenCanvas(width, height)
      : Object.assign(document.createElement("canvas"), { width, height });
    const context = canvas.getContext("2d", { alpha: false });
    const timeOf = index => Math.round(index * 1e6 * denominator / numerator);  // microseconds, as frames count time
    const keyInterval = Math.max(1, Math.floor(KeyFrameSeconds * numerator / denominator));
    const frames = [], given = new Uint8Array(frameCount);
    let decoderConfig, failure, wake = () => {};
    const encoder = new VideoEncoder({
      output(chunk, metadata) {
        const data = new Uint8Array(chunk.byteLength);
        chunk.copyTo(data);
        decoderConfig ??= metadata?.decoderConfig;
        // Frames come out in the order they are decoded, which some H.264 encoders make differ from the order shown.
        const index = Math.round(chunk.timestamp * numerator / (1e6 * denominator));
        if (chunk.timestamp != timeOf(index) || !(index >= 0 && index < frameCount) || given[index]++) {
          failure ??= new Error("The browser's video encoder gave out a frame it was not given; this page cannot make a video with it.");
        }
        frames.push({ index, key: chunk.type == "key", data });
        onProgress(frames.length, frameCount);
        wake();
      },
      error(error) {
        failure ??= new Error(`The browser's video encoder failed: ${error.message}`);
        wake();
      },
    });
    // The encoder takes frames as it can: wait for it to take one, for a frame out, or for an abort.
    encoder.ondequeue = () => wake();
    const onAbort = () => wake();
    signal?.addEventListener("abort", onAbort);
    const pause = () => new Promise(resolve => {
      wake = resolve;
      setTimeout(resolve, 100);  // where the browser tells of no dequeue
    });
    const check = () => {
      signal?.throwIfAborted();
      if (failure) throw failure;
    };
    try {
      encoder.configure(config);
      for (let index = 0; index < frameCount; index++) {
        await drawFrame(index, context);
        check();
        const frame = new VideoFrame(canvas, { timestamp: timeOf(index), duration: timeOf(index + 1) - timeOf(index) });
        try {
          encoder.encode(frame, { keyFrame: index % keyInterval == 0 });
        } finally {
          frame.close();
        }
        while (encoder.encodeQueueSize > QueuedFrames) {
          await pause();
          check();
        }
      }
      let flushed = false;
      encoder.flush().then(() => flushed = true, error => failure ??= new Error(`The browser's video encoder failed: ${error.message}`))
        .finally(() => wake());
      while (!flushed) {
        check();
        await pause();
      }
      check();
    } finally {
      signal?.removeEventListener("abort", onAbort);
      if (encoder.state != "closed") encoder.close();
    }
    if (frames.length != frameCount) throw new Error(`The browser's video encoder gave ${frames.length} frames for ${frameCount}; this page cannot make a video with it.`);
    // The colour space is left to the bitstream: browsers do not all say truly which one they encoded in.
    const timing = { width, height, numerator, denominator };
    if (format == "webm") return { bytes: join(webmFile(frames, config.codec == "vp8" ? "V_VP8" : "V_VP9", timing)), mimeType: "video/webm" };
    const description = decoderConfig?.description;
    if (!description) throw new Error("The browser's H.264 encoder gave no decoder configuration; this page cannot make an MP4 with it.");
    const avcC = ArrayBuffer.isView(description) ? new Uint8Array(description.buffer, description.byteOffset, description.byteLength) : new Uint8Array(description);
    return { bytes: join(mp4File(frames, avcC, timing)), mimeType: "video/mp4" };
  }

  // Files are built as lists of byte arrays, so that each frame is copied once, into the file.
  function join(parts) {
    const out = new Uint8Array(sizeOf(parts));
    let at = 0;
    for (const part of parts) {
      out.set(part, at);
      at += part.length;
    }
    return out;
  }

  const sizeOf = parts => parts.reduce((sum, part) => sum + part.length, 0);
  const text = string => Uint8Array.from(string, letter => letter.charCodeAt(0));

  function bigEndian(value, length) {
    const out = new Uint8Array(length);
    for (let i = length - 1; i >= 0; i--, value = Math.floor(value / 256)) out[i] = value % 256;
    return out;
  }

  // EBML, the layout of WebM: an element is its ID, the size of its body as a
  // variable-length number, and the body.
  function element(id, ...children) {
    const parts = children.flat(), size = sizeOf(parts);
    let length = 1;
    while (size >= 2 ** (7 * length) - 1) length++;
    const head = bigEndian(size, length);
    head[0] |= 0x80 >> (length - 1);
    return [bigEndian(id, Math.ceil(Math.log2(id + 1) / 8)), head, ...parts];
  }

  function uint(id, value, length) {
    if (!length) for (length = 1; value >= 256 ** length; length++);
    return element(id, bigEndian(value, length));
  }

  function webmFile(frames, codecId, { width, height, numerator, denominator }) {
    // Times in milliseconds (the usual scale); the rate itself is exact in the track's frame duration.
    const timeOf = index => Math.round(index * 1000 * denominator / numerator);
    const duration = new Uint8Array(8);
    new DataView(duration.buffer).setFloat64(0, frames.length * 1000 * denominator / numerator);
    const info = element(0x1549A966, uint(0x2AD7B1, 1000000), element(0x4489, duration),
      element(0x4D80, text("kettlebarn")), element(0x5741, text("kettlebarn")));
    const tracks = element(0x1654AE6B, element(0xAE, uint(0xD7, 1), uint(0x73C5, 1), uint(0x83, 1), uint(0x9C, 0),
      element(0x86, text(codecId)), uint(0x23E383, Math.round(1e9 * denominator / numerator)),
      element(0xE0, uint(0xB0, width), uint(0xBA, height))));
    // A cluster starts at each key frame (and where a block's time would no longer fit its 16 bits).
    const clusters = [], cuePoints = [];
    let start = 0;
    for (const { index, key, data } of frames) {
      const time = timeOf(index);
      if (!clusters.length || key || Math.abs(time - start) > 32767) {
        start = time;
        clusters.push([uint(0xE7, time)]);
        if (key) cuePoints.push({ time, cluster: clusters.length - 1 });
      }
      const relative = time - start & 0xFFFF;
      clusters[clusters.length - 1].push(element(0xA3, Uint8Array.of(0x81, relative >> 8, relative & 0xFF, key ? 0x80 : 0), data));
    }
    const clusterElements = clusters.map(children => element(0x1F43B675, ...children));
    // Positions are 8 bytes wide, so the sizes of the seek head and the cues do not depend on them.
    const cues = at => element(0x1C53BB6B, ...cuePoints.map(({ time, cluster }) =>
      element(0xBB, uint(0xB3, time), element(0xB7, uint(0xF7, 1), uint(0xF1, at[cluster], 8)))));
    const seekHead = at => element(0x114D9B74, ...[0x1549A966, 0x1654AE6B, 0x1C53BB6B].map((id, i) =>
      element(0x4DBB, element(0x53AB, bigEndian(id, 4)), uint(0x53AC, at[i], 8))));
    const headSize = sizeOf(seekHead([0, 0, 0])), clustersAt = [];
    let at = headSize + sizeOf(info) + sizeOf(tracks) + sizeOf(cues(clusterElements.map(() => 0)));
    for (const cluster of clusterElements) {
      clustersAt.push(at);
      at += sizeOf(cluster);
    }
    const header = element(0x1A45DFA3, uint(0x4286, 1), uint(0x42F7, 1), uint(0x42F2, 4), uint(0x42F3, 8),
      element(0x4282, text("webm")), uint(0x4287, 4), uint(0x4285, 2));
    const segment = element(0x18538067, seekHead([headSize, headSize + sizeOf(info), headSize + sizeOf(info) + sizeOf(tracks)]),
      info, tracks, cues(clustersAt), ...clusterElements);
    return [...header, ...segment];
  }

  // MP4 (ISO base media file format): boxes of a 32-bit size, a type and a body.
  function box(type, ...children) {
    const parts = children.flat();
    return [bigEndian(8 + sizeOf(parts), 4), text(type), ...parts];
  }

  // A run of big-endian fields: [value, byte count] pairs.
  const fields = (...pairs) => pairs.map(([value, length]) => bigEndian(value, length));
  function words(values) {
    const out = new Uint8Array(4 * values.length), view = new DataView(out.buffer);
    values.forEach((value, i) => view.setUint32(4 * i, value));
    return out;
  }
  const fullBox = (type, version, flags, ...children) => box(type, bigEndian(version * 0x1000000 + flags, 4), ...children);
  const Matrix = fields([0x10000, 4], [0, 4], [0, 4], [0, 4], [0x10000, 4], [0, 4], [0, 4], [0, 4], [0x40000000, 4]);

  function mp4File(frames, avcC, { width, height, numerator, denominator }) {
    // The track's clock ticks a whole number of times a frame, and at least 10000 times a second.
    let timescale = numerator, tick = denominator;
    while (timescale < 10000) {
      timescale *= 2;
      tick *= 2;
    }
    const duration = frames.length * tick;
    const sampleEntry = box("avc1", fields([0, 6], [1, 2], [0, 16], [width, 2], [height, 2], [0x480000, 4], [0x480000, 4],
      [0, 4], [1, 2], [0, 32], [0x18, 2], [0xFFFF, 2]), box("avcC", avcC));
    const keys = frames.flatMap(({ key }, order) => key ? [order + 1] : []);
    // Frames are stored in decoding order; each is shown `shift` frames later, so
    // that none is shown before it is decoded, and the edit list takes that back.
    const shift = frames.reduce((most, { index }, order) => Math.max(most, order - index), 0);
    const reordered = frames.some(({ index }, order) => index != order);
    const ctts = reordered ? fullBox("ctts", 0, 0, words([frames.length, ...frames.flatMap(({ index }, order) => [1, (index - order + shift) * tick])])) : [];
    const edts = shift ? box("edts", fullBox("elst", 0, 0, words([1, duration, shift * tick, 0x10000]))) : [];
    const moov = dataAt => box("moov",
      fullBox("mvhd", 0, 0, fields([0, 4], [0, 4], [timescale, 4], [duration, 4], [0x10000, 4], [0x100, 2], [0, 10]), Matrix, fields([0, 24], [2, 4])),
      box("trak",
        fullBox("tkhd", 0, 3, fields([0, 4], [0, 4], [1, 4], [0, 4], [duration, 4], [0, 8], [0, 8]), Matrix, fields([width * 0x10000, 4], [height * 0x10000, 4])),
        edts,
        box("mdia",
          fullBox("mdhd", 0, 0, fields([0, 4], [0, 4], [timescale, 4], [duration, 4], [0x55C4, 2], [0, 2])),
          fullBox("hdlr", 0, 0, fields([0, 4]), text("vide"), fields([0, 12]), text("VideoHandler\0")),
          box("minf",
            fullBox("vmhd", 0, 1, fields([0, 8])),
            box("dinf", fullBox("dref", 0, 0, fields([1, 4]), fullBox("url ", 0, 1))),
            box("stbl",
              fullBox("stsd", 0, 0, fields([1, 4]), sampleEntry),
              fullBox("stts", 0, 0, fields([1, 4], [frames.length, 4], [tick, 4])),
              ctts,
              fullBox("stss", 0, 0, words([keys.length, ...keys])),
              // One chunk holds every frame, one after another.
              fullBox("stsc", 0, 0, fields([1, 4], [1, 4], [frames.length, 4], [1, 4])),
              fullBox("stsz", 0, 0, words([0, frames.length, ...frames.map(({ data }) => data.length)])),
              fullBox("stco", 0, 0, fields([1, 4], [dataAt, 4])))))));
    const ftyp = box("ftyp", text("isom"), fields([0x200, 4]), text("isomiso2avc1mp41"));
    const dataAt = sizeOf(ftyp) + sizeOf(moov(0)) + 8;
    const mdat = box("mdat", frames.map(({ data }) => data));
    if (dataAt + sizeOf(mdat) > 0xFFFFFFFF) throw new Error("This video would be larger than 4 GiB; make a shorter one.");
    return [...ftyp, ...moov(dataAt), ...mdat];
  }

  return { support, make };
})();
