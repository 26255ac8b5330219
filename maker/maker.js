// The maker page: the advert edited in the page, checked by the converter's
// own rules (its module, built for the browser), played live by the intro's
// own web module, and the programs, the advert folder, a GIF, the lines sheet
// and a video made from it in the page.
"use strict";
(async () => {
  const $ = id => document.getElementById(id);
  const main = document.querySelector("main"), unsupported = $("unsupported");

  function refuse(text) {
    unsupported.textContent = text;
    unsupported.hidden = false;
    main.hidden = true;
  }
  if (typeof WebAssembly != "object" || typeof DecompressionStream != "function") {
    refuse("This browser cannot run the maker: it needs WebAssembly and DecompressionStream (any browser of the last few years has both).");
    return;
  }

  // What the build put in: the programs and modules, gzipped, and the shipped
  // advert's own files.
  const BundleIndex = @BUNDLE_INDEX@;
  const ShippedLines = decodeText(fromBase64("@SHIPPED_LINES@"));
  const ShippedColours = decodeText(fromBase64("@SHIPPED_COLOURS@"));
  const LogoWidth = 320, LogoHeight = 50, RoomSize = 4226, PageSize = 64000;
  const FramesPerSecond = 70;

  function fromBase64(text) {
    const binary = atob(text), bytes = new Uint8Array(binary.length);
    for (let i = 0; i < binary.length; ++i) bytes[i] = binary.charCodeAt(i);
    return bytes;
  }
  function decodeText(bytes) { return new TextDecoder().decode(bytes); }
  const encodeText = text => new TextEncoder().encode(text);

  async function unpackBundle() {
    const stream = new Blob([fromBase64("@BUNDLE@")]).stream().pipeThrough(new DecompressionStream("gzip"));
    const bytes = new Uint8Array(await new Response(stream).arrayBuffer());
    const files = {};
    for (const [name, [offset, size]] of Object.entries(BundleIndex)) files[name] = bytes.subarray(offset, offset + size);
    return files;
  }

  let files, maker, introModule;
  try {
    files = await unpackBundle();
    // The converter's module asks for a few system calls it never makes here.
    const system = new Proxy({}, { get: () => () => 0 });
    maker = (await WebAssembly.instantiate(files["maker.wasm"], { wasi_snapshot_preview1: system })).instance.exports;
    maker._initialize();
    const page = decodeText(files["kettlebarn.html"]);
    const start = page.indexOf('atob("') + 6;
    introModule = await WebAssembly.compile(fromBase64(page.slice(start, page.indexOf('"', start))));
  } catch (error) {
    refuse(`The maker could not start in this browser: ${error.message}`);
    return;
  }
  main.hidden = false;

  // Calls into the converter's module, with bytes copied into its memory.
  function withBytes(list, call) {
    const pointers = list.map(bytes => {
      const pointer = maker.maker_alloc(Math.max(1, bytes.length));
      new Uint8Array(maker.memory.buffer, pointer, bytes.length).set(bytes);
      return pointer;
    });
    try {
      return call(...pointers);
    } finally {
      pointers.forEach(pointer => maker.maker_free(pointer));
    }
  }
  const makerOutput = () => new Uint8Array(maker.memory.buffer, maker.maker_output(), maker.maker_output_size()).slice();
  function makerFindings() {
    const memory = new Uint8Array(maker.memory.buffer), at = maker.maker_report();
    const text = decodeText(memory.subarray(at, memory.indexOf(0, at)));
    return text.split("\n").filter(line => line).map(line => {
      const [kind, message] = line.split("\t");
      return { kind, message };
    });
  }

  // A run of the intro's own module, with a block in its room.
  async function newIntro() {
    return (await WebAssembly.instantiate(introModule)).exports;
  }
  function startIntro(intro, block) {
    new Uint8Array(intro.memory.buffer, intro.kettlebarn_advert_room(), RoomSize).set(block);
    intro.kettlebarn_start();
  }
  // Runs on until the screen shows `frame`; false if the run ended first.
  function runTo(intro, frame) {
    while (intro.kettlebarn_frames() <= frame) {
      if (!intro.kettlebarn_frame()) return false;
    }
    return true;
  }
  const pictureOf = intro => new ImageData(
    new Uint8ClampedArray(intro.memory.buffer, intro.kettlebarn_picture(), PageSize * 4).slice(), 320, 200);

  // The font's code page, from the shipped page's script: the character each code shows.
  const CodePage = (() => {
    const page = decodeText(files["kettlebarn.html"]), marker = "const CodePage = ";
    const start = page.indexOf(marker) + marker.length;
    return JSON.parse(page.slice(start, page.indexOf(";\n", start)));
  })();

  // ---- The advert being edited.
  const Ramps = [
    { name: "backdrop", label: "Backdrop", what: "the logo, the grid and the plain rows" },
    { name: "light", label: "Letters and light", what: "the letters (their first colour) and the light spots" },
    { name: "white", label: "White", what: "where glow lines pile up" },
  ];
  const state = {
    lines: "",
    logo: new Uint8Array(LogoWidth * LogoHeight),  // 0 ground, 1 logo
    picture: null,  // the picture the logo was made from, fitted: its brightness per pixel
    threshold: 128,
    invert: false,
    colours: null,  // colours.txt as opened, until a ramp is changed here
    ramps: {},      // name: [first, last] as "#rrggbb", or absent for the intro's own
    block: null,    // the last block that passed every check
  };

  // The shipped advert's logo and default ramp colours, from its block.
  const shippedBlock = (() => {
    const page = decodeText(files["kettlebarn.html"]), start = page.indexOf('atob("') + 6;
    const module = fromBase64(page.slice(start, page.indexOf('"', start)));
    const tag = encodeText("KBADVERT");
    for (let at = 0; at + RoomSize <= module.length; ++at) {
      if (tag.every((byte, i) => module[at + i] == byte) && module[at + 8] == 1 && (module[at + 12] | module[at + 13] << 8) == RoomSize) {
        return module.slice(at, at + RoomSize);
      }
    }
    return null;
  })();
  const logoOfBlock = block => Uint8Array.from({ length: LogoWidth * LogoHeight }, (_, i) => block[306 + (i >> 3)] >> (7 - (i & 7)) & 1);
  const hexOf = (block, entry) => "#" + [0, 1, 2].map(c => {
    const v = block[18 + 3 * entry + c];
    return ((v << 2 | v >> 4)).toString(16).padStart(2, "0");
  }).join("");

  function coloursText() {
    if (state.colours != null) return state.colours;
    let text = "# The palette's ramps, each its first and last colour, as the maker wrote them.\n";
    for (const ramp of Ramps) {
      if (state.ramps[ramp.name]) text += `${ramp.name.padEnd(8)} ${state.ramps[ramp.name].join(" ")}\n`;
    }
    return text;
  }

  // ---- Checking: the converter's rules on every change.
  let checkTimer = 0;
  function changed() {
    clearTimeout(checkTimer);
    checkTimer = setTimeout(check, 150);
  }

  function check() {
    const lines = encodeText(state.lines), colours = encodeText(coloursText());
    const made = withBytes([lines, colours, state.logo], (linesAt, coloursAt, logoAt) =>
      maker.maker_read_advert(linesAt, lines.length, coloursAt, colours.length, logoAt));
    const findings = makerFindings();
    showFindings(findings);
    if (made) {
      state.block = makerOutput();
      restartPreview();
      showBackdrop();
    }
    for (const button of document.querySelectorAll("[data-take]")) {
      button.disabled = !state.block || (button.dataset.take != "zip" && !made) || !takeAwayAvailable(button.dataset.take);
    }
  }

  // Findings at their place: the text lines' by line (also marked beside the
  // line), the logo's and the colours' under them.
  function showFindings(findings) {
    const lists = { lines: $("lines-findings"), logo: $("logo-findings"), colours: $("colour-findings") };
    Object.values(lists).forEach(list => list.replaceChildren());
    const marks = new Map();
    for (const { kind, message } of findings) {
      const list = message.startsWith("lines.txt") ? lists.lines : message.startsWith("colours.txt") ? lists.colours : lists.logo;
      const item = document.createElement("li");
      item.className = kind;
      item.textContent = message;
      list.append(item);
      const line = /^lines\.txt:(\d+)/.exec(message);
      if (line) marks.set(+line[1], kind == "error" || marks.get(+line[1]) == "error" ? "error" : "warning");
    }
    drawGutter(marks);
  }

  const linesBox = $("lines"), gutter = $("gutter");
  function drawGutter(marks = new Map()) {
    const count = Math.max(1, state.lines.split("\n").length);
    gutter.replaceChildren(...Array.from({ length: count }, (_, i) => {
      const span = document.createElement("span");
      const mark = marks.get(i + 1);
      span.className = mark == "error" ? "fault" : mark ? "warn" : "";
      span.textContent = (mark == "error" ? "✖" : mark ? "⚠" : "") + (i + 1) + "\n";
      return span;
    }));
    gutter.scrollTop = linesBox.scrollTop;
  }
  linesBox.addEventListener("input", () => {
    state.lines = linesBox.value;
    drawGutter();
    changed();
  });
  linesBox.addEventListener("scroll", () => { gutter.scrollTop = linesBox.scrollTop; });

  // ---- The logo: any picture fitted into 320 × 50 and cut into two levels.
  const logoCanvas = $("logo-bits"), threshold = $("threshold"), invert = $("invert");
  function drawLogo() {
    const context = logoCanvas.getContext("2d"), image = context.createImageData(LogoWidth, LogoHeight);
    state.logo.forEach((bit, i) => image.data.set(bit ? [240, 240, 240, 255] : [16, 16, 16, 255], i * 4));
    context.putImageData(image, 0, 0);
  }
  function cutPicture() {
    if (!state.picture) return;
    state.logo = state.picture.map(brightness => (brightness >= state.threshold) != state.invert ? 1 : 0);
    drawLogo();
    changed();
  }
  async function usePicture(blob) {
    let bitmap;
    try {
      bitmap = await createImageBitmap(blob);
    } catch {
      $("logo-findings").replaceChildren(Object.assign(document.createElement("li"),
        { className: "error", textContent: "logo: this file is not a picture the browser can read" }));
      return;
    }
    // Fitted whole into 320 × 50, centred; what it does not cover is ground,
    // as transparent parts are.
    const canvas = new OffscreenCanvas(LogoWidth, LogoHeight), context = canvas.getContext("2d");
    const scale = Math.min(LogoWidth / bitmap.width, LogoHeight / bitmap.height);
    const width = Math.max(1, Math.round(bitmap.width * scale)), height = Math.max(1, Math.round(bitmap.height * scale));
    context.imageSmoothingEnabled = !(bitmap.width == LogoWidth && bitmap.height == LogoHeight);
    context.drawImage(bitmap, (LogoWidth - width) >> 1, (LogoHeight - height) >> 1, width, height);
    const pixels = context.getImageData(0, 0, LogoWidth, LogoHeight).data;
    state.picture = Uint8Array.from({ length: LogoWidth * LogoHeight }, (_, i) => {
      const a = pixels[4 * i + 3] / 255;
      return Math.round((0.299 * pixels[4 * i] + 0.587 * pixels[4 * i + 1] + 0.114 * pixels[4 * i + 2]) * a);
    });
    // A picture of exactly two levels is cut between them, as the converter
    // takes a two-level logo.png: the lighter is logo.
    const levels = [...new Set(state.picture)].sort((a, b) => a - b);
    if (levels.length == 2) state.threshold = Math.ceil((levels[0] + levels[1] + 1) / 2);
    threshold.value = state.threshold;
    $("threshold-value").value = state.threshold;
    cutPicture();
  }
  $("logo-file").addEventListener("change", event => event.target.files[0] && usePicture(event.target.files[0]));
  const drop = $("logo-box");
  drop.addEventListener("dragover", event => { event.preventDefault(); $("logo-drop").classList.add("over"); });
  drop.addEventListener("dragleave", () => $("logo-drop").classList.remove("over"));
  drop.addEventListener("drop", event => {
    event.preventDefault();
    $("logo-drop").classList.remove("over");
    const file = event.dataTransfer.files[0];
    if (file) usePicture(file);
  });
  threshold.addEventListener("input", () => {
    state.threshold = +threshold.value;
    $("threshold-value").value = state.threshold;
    cutPicture();
  });
  invert.addEventListener("change", () => {
    state.invert = invert.checked;
    if (state.picture) cutPicture();
    else {
      state.logo = state.logo.map(bit => 1 - bit);
      drawLogo();
      changed();
    }
  });

  // The top of the backdrop as frame 1 shows it, from the block that passed.
  let stills;
  async function showBackdrop() {
    stills ??= await newIntro();
    startIntro(stills, state.block);
    runTo(stills, 1);
    $("backdrop").getContext("2d").putImageData(pictureOf(stills), 0, 0, 0, 0, 320, 60);
  }

  // ---- Colours: three ramps, each the intro's own or two colours of the user's.
  const rampsBox = $("ramps");
  for (const ramp of Ramps) {
    const row = document.createElement("div");
    row.className = "ramp";
    row.innerHTML = `<label><input type="checkbox" id="own-${ramp.name}"> ${ramp.label}</label>` +
      `<label>first <input type="color" id="${ramp.name}-first"></label>` +
      `<label>last <input type="color" id="${ramp.name}-last"></label><span class="hint">${ramp.what}</span>`;
    rampsBox.append(row);
    const own = $(`own-${ramp.name}`), first = $(`${ramp.name}-first`), last = $(`${ramp.name}-last`);
    own.setAttribute("aria-label", `${ramp.label}: colours of your own`);
    first.setAttribute("aria-label", `${ramp.label}: first colour`);
    last.setAttribute("aria-label", `${ramp.label}: last colour`);
    const update = () => {
      state.colours = null;
      if (own.checked) state.ramps[ramp.name] = [first.value, last.value];
      else delete state.ramps[ramp.name];
      changed();
    };
    own.addEventListener("change", update);
    for (const picker of [first, last]) {
      picker.addEventListener("input", () => {
        own.checked = true;
        update();
      });
    }
  }
  function showRamps() {
    Ramps.forEach((ramp, index) => {
      const chosen = state.ramps[ramp.name];
      $(`own-${ramp.name}`).checked = !!chosen;
      $(`${ramp.name}-first`).value = chosen ? chosen[0] : hexOf(shippedBlock, 32 * index);
      $(`${ramp.name}-last`).value = chosen ? chosen[1] : hexOf(shippedBlock, 32 * index + 31);
    });
  }
  // The ramps colours.txt gives, for the pickers; the text itself is what
  // the converter checks until a ramp is changed here.
  function rampsOf(text) {
    const ramps = {};
    for (const line of text.split(/\r?\n/)) {
      const words = line.trim().split(/\s+/);
      if (words.length == 3 && Ramps.some(ramp => ramp.name == words[0]) && words.slice(1).every(w => /^#[0-9a-f]{6}$/i.test(w))) {
        ramps[words[0]] = words.slice(1).map(w => w.toLowerCase());
      }
    }
    return ramps;
  }

  // ---- Whole adverts: the shipped one, and folders as zips.
  function useAdvert(lines, logo, colours) {
    state.lines = lines.replace(/^\uFEFF/, "");
    linesBox.value = state.lines;
    state.logo = logo;
    state.picture = null;
    state.invert = invert.checked = false;
    state.colours = colours;
    state.ramps = rampsOf(colours);
    drawLogo();
    drawGutter();
    showRamps();
    check();
  }
  $("reset").addEventListener("click", () => useAdvert(ShippedLines, logoOfBlock(shippedBlock), ShippedColours));

  $("open-zip").addEventListener("change", async event => {
    const file = event.target.files[0];
    event.target.value = "";
    if (!file) return;
    try {
      const entries = await MakerZip.read(new Uint8Array(await file.arrayBuffer()));
      const named = name => [...entries.entries()].find(([path]) => path.split("/").pop() == name)?.[1];
      const lines = named("lines.txt");
      if (!lines) throw new Error("it holds no lines.txt");
      const png = named("logo.png"), drawing = named("logo.txt");
      if (png && drawing) throw new Error("it holds both logo.png and logo.txt; an advert has one logo");
      let logo = new Uint8Array(LogoWidth * LogoHeight);
      if (drawing) {
        const rows = decodeText(drawing).replace(/^\uFEFF/, "").split(/\r?\n/).filter((row, i, all) => i < all.length - 1 || row);
        if (rows.length != LogoHeight || rows.some(row => !/^[#.]{320}$/.test(row))) {
          throw new Error("its logo.txt is not 50 rows of 320 '.' and '#'");
        }
        logo = Uint8Array.from(rows.join(""), c => c == "#" ? 1 : 0);
      }
      useAdvert(decodeText(lines), logo, named("colours.txt") ? decodeText(named("colours.txt")) : "");
      if (png) {
        await usePicture(new Blob([png], { type: "image/png" }));
        clearTimeout(checkTimer);
        check();
      }
      say(`Opened ${file.name}.`);
    } catch (error) {
      say(`${file.name} cannot be opened as an advert folder: ${error.message}`, true);
    }
  });

  // ---- Watch: the advert playing, at most 70 frames a second.
  const previewCanvas = $("preview"), previewContext = previewCanvas.getContext("2d");
  const playButton = $("play");
  let preview = await newIntro(), playing = false, pending = 0, due = 0;
  const reducedMotion = matchMedia("(prefers-reduced-motion: reduce)").matches;

  function drawPreview() { previewContext.putImageData(pictureOf(preview), 0, 0); }
  function tick(time) {
    pending = requestAnimationFrame(tick);
    if (time < due - 1) return;
    due = Math.max(due + 1000 / FramesPerSecond, time);
    if (!preview.kettlebarn_frame()) startIntro(preview, state.block);
    drawPreview();
  }
  function play(on) {
    playing = on;
    cancelAnimationFrame(pending);
    if (on) {
      due = 0;
      pending = requestAnimationFrame(tick);
    }
    playButton.textContent = on ? "Pause" : "Play";
  }
  function label() {
    const [name, ...rest] = decodeLines(state.block).map(line => line.trim()).filter(line => line);
    previewCanvas.setAttribute("aria-label", `${name} bulletin board advert: ${rest.join(". ")}`);
    const choice = $("line-choice");
    choice.replaceChildren(...decodeLines(state.block).map((line, i) =>
      Object.assign(document.createElement("option"), { value: i, textContent: `${i + 1}: ${line || "(a pause)"}` })));
  }
  function decodeLines(block) {
    const lines = [];
    for (let i = 0, at = 2306; i < block[9]; ++i, at += 1 + block[at]) {
      lines.push(Array.from(block.subarray(at + 1, at + 1 + block[at]), code => CodePage[code]).join(""));
    }
    return lines;
  }
  // A change starts the advert again from its first frame.
  function restartPreview() {
    startIntro(preview, state.block);
    drawPreview();
    label();
    if (reducedMotion && !playing) showStill(0);
    else play(true);
  }
  function showStill(line) {
    play(false);
    startIntro(preview, state.block);
    runTo(preview, preview.kettlebarn_line_whole_frame(line));
    drawPreview();
  }
  playButton.addEventListener("click", () => {
    if (!playing && preview.kettlebarn_frames() == 0) startIntro(preview, state.block);
    play(!playing);
  });
  $("still").addEventListener("click", () => showStill(+$("line-choice").value));

  // ---- Take away.
  let videoSupport = { webm: false, mp4: false, why: "" };
  function takeAwayAvailable(what) {
    return what == "webm" ? videoSupport.webm : what == "mp4" ? videoSupport.mp4 : true;
  }
  function say(text, fault = false) {
    const status = $("status");
    status.textContent = text;
    status.className = fault ? "fault-text" : "";
  }
  function download(bytes, name, type) {
    const url = URL.createObjectURL(new Blob([bytes], { type }));
    const link = Object.assign(document.createElement("a"), { href: url, download: name });
    document.body.append(link);
    link.click();
    link.remove();
    setTimeout(() => URL.revokeObjectURL(url), 60000);
  }
  function rebranded(program) {
    const made = withBytes([files[program], state.block],
      (bytes, block) => maker.maker_rebrand(bytes, files[program].length, block));
    if (!made) throw new Error(makerFindings().map(f => f.message).join("; "));
    return makerOutput();
  }

  // Work that takes a while: a progress bar, a way to stop it, and a pause
  // now and then so that the page stays alive.
  let cancelled = false;
  async function withProgress(what, work) {
    const box = $("work"), bar = $("progress");
    $("work-label").textContent = what;
    bar.value = 0;
    box.hidden = false;
    cancelled = false;
    document.querySelectorAll("[data-take]").forEach(button => button.disabled = true);
    const started = performance.now();
    try {
      return await work(async (done, total) => {
        bar.max = total;
        bar.value = done;
        await new Promise(resolve => setTimeout(resolve));
        if (cancelled) throw new DOMException("stopped", "AbortError");
      });
    } finally {
      box.hidden = true;
      check();
      console.debug?.(`${what}: ${Math.round(performance.now() - started)} ms`);
    }
  }
  $("cancel").addEventListener("click", () => { cancelled = true; videoAbort?.abort(); });

  // The frames of one whole cycle from frame 1, as the exporter takes them by
  // default: `use` gets each picked frame's run.
  async function eachFrame(step, use, progress) {
    const intro = await newIntro();
    startIntro(intro, state.block);
    const end = 1 + intro.kettlebarn_frames_in_cycle();
    for (let frame = 1; frame < end; frame += step) {
      runTo(intro, frame);
      use(intro, frame);
      if ((frame - 1) / step % 50 == 0) await progress(frame - 1, end - 1);
    }
  }

  async function makeGif() {
    // Every second frame at 35 a second, 640 × 480: the exporter's default.
    return withProgress("Making the GIF", async progress => {
      const buffer = maker.maker_alloc(PageSize + 768);
      maker.maker_gif_begin(640, 480, 2, FramesPerSecond);
      try {
        await eachFrame(2, intro => {
          const memory = new Uint8Array(maker.memory.buffer);
          memory.set(new Uint8Array(intro.memory.buffer, intro.kettlebarn_screen(), PageSize), buffer);
          memory.set(new Uint8Array(intro.memory.buffer, intro.kettlebarn_palette(), 768), buffer + PageSize);
          maker.maker_gif_frame(buffer, buffer + PageSize);
        }, progress);
        maker.maker_gif_finish();
        return makerOutput();
      } finally {
        maker.maker_gif_finish();
        maker.maker_free(buffer);
      }
    });
  }

  // Every line whole, 640 × 480 each, one under another in columns of at most
  // sixteen, as the exporter lays out its sheet.
  async function makeSheet() {
    const intro = await newIntro();
    startIntro(intro, state.block);
    const lines = intro.kettlebarn_line_count();
    const columns = Math.ceil(lines / 16), rows = Math.ceil(lines / columns);
    const sheet = new OffscreenCanvas(640 * columns, 480 * rows), context = sheet.getContext("2d");
    context.fillStyle = "#000";
    context.fillRect(0, 0, sheet.width, sheet.height);
    context.imageSmoothingEnabled = false;
    const page = new OffscreenCanvas(320, 200);
    await withProgress("Making the lines sheet", async progress => {
      for (let line = 0; line < lines; ++line) {
        runTo(intro, intro.kettlebarn_line_whole_frame(line));
        page.getContext("2d").putImageData(pictureOf(intro), 0, 0);
        context.drawImage(page, Math.floor(line / rows) * 640, line % rows * 480, 640, 480);
        await progress(line + 1, lines);
      }
    });
    return new Uint8Array(await (await sheet.convertToBlob({ type: "image/png" })).arrayBuffer());
  }

  // The advert folder: its lines, its logo as a two-level PNG, its colours.
  async function makeZip() {
    const logo = new OffscreenCanvas(LogoWidth, LogoHeight), context = logo.getContext("2d");
    const image = context.createImageData(LogoWidth, LogoHeight);
    state.logo.forEach((bit, i) => image.data.set(bit ? [255, 255, 255, 255] : [0, 0, 0, 255], i * 4));
    context.putImageData(image, 0, 0);
    const png = new Uint8Array(await (await logo.convertToBlob({ type: "image/png" })).arrayBuffer());
    const folder = [
      { name: "advert/lines.txt", bytes: encodeText(state.lines.endsWith("\n") ? state.lines : state.lines + "\n") },
      { name: "advert/logo.png", bytes: png },
    ];
    if (coloursText().trim()) folder.push({ name: "advert/colours.txt", bytes: encodeText(coloursText()) });
    return MakerZip.make(folder);
  }

  // One whole cycle at 70 frames a second, scaled as the desktop shows it:
  // by whole numbers, then smoothly to 960 × 720.
  let videoAbort = null;
  const VideoShape = { width: 960, height: 720, framesPerSecond: { numerator: FramesPerSecond, denominator: 1 } };
  async function makeVideo(format) {
    const intro = await newIntro();
    startIntro(intro, state.block);
    const frames = intro.kettlebarn_frames_in_cycle();
    const page = new OffscreenCanvas(320, 200), sharp = new OffscreenCanvas(960, 600);
    const sharpContext = sharp.getContext("2d");
    sharpContext.imageSmoothingEnabled = false;
    videoAbort = new AbortController();
    try {
      return await withProgress(`Making the ${format.toUpperCase()} video`, () => MakerVideo.make({
        ...VideoShape, format, frameCount: frames, signal: videoAbort.signal,
        drawFrame: async (index, context) => {
          runTo(intro, index + 1);
          page.getContext("2d").putImageData(pictureOf(intro), 0, 0);
          sharpContext.drawImage(page, 0, 0, 960, 600);
          context.imageSmoothingEnabled = true;
          context.imageSmoothingQuality = "high";
          context.drawImage(sharp, 0, 0, 960, 720);
        },
        onProgress: (done, total) => { $("progress").max = total; $("progress").value = done; },
      }));
    } finally {
      videoAbort = null;
    }
  }

  const Takeaways = {
    page: async () => download(rebranded("kettlebarn.html"), "kettlebarn.html", "text/html"),
    dos: async () => download(rebranded("KETTLE.COM"), "KETTLE.COM", "application/octet-stream"),
    windows: async () => download(rebranded("kettlebarn.exe"), "kettlebarn.exe", "application/vnd.microsoft.portable-executable"),
    // The Windows program is its own screensaver when its name ends in .scr.
    screensaver: async () => download(rebranded("kettlebarn.exe"), "kettlebarn.scr", "application/octet-stream"),
    zip: async () => download(await makeZip(), "advert.zip", "application/zip"),
    gif: async () => download(await makeGif(), "advert.gif", "image/gif"),
    sheet: async () => download(await makeSheet(), "lines.png", "image/png"),
    webm: async () => download((await makeVideo("webm")).bytes, "advert.webm", "video/webm"),
    mp4: async () => download((await makeVideo("mp4")).bytes, "advert.mp4", "video/mp4"),
  };
  for (const button of document.querySelectorAll("[data-take]")) {
    button.addEventListener("click", async () => {
      const name = button.firstChild.textContent.trim();
      try {
        await Takeaways[button.dataset.take]();
        say(`${name}: made.`);
      } catch (error) {
        say(error.name == "AbortError" ? `${name}: stopped.` : `${name} could not be made: ${error.message}`, error.name != "AbortError");
      }
    });
  }

  try {
    videoSupport = await MakerVideo.support(VideoShape);
  } catch (error) {
    videoSupport = { webm: false, mp4: false, why: `This browser cannot make a video here (${error.message}).` };
  }
  $("video-note").textContent = videoSupport.why;

  useAdvert(ShippedLines, logoOfBlock(shippedBlock), ShippedColours);
})();
