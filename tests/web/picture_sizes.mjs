// What the page's sizing tests share between browsers: the sizes to try, the
// patterns drawn into the canvas, and the checks of a screenshot of them.
import assert from "node:assert/strict";
import { inflateSync } from "node:zlib";

// The page by itself, or embedded in an iframe of that size, at a device
// scale, and the height of the picture there in device pixels: every page row
// the same whole number of them (crisp), or all of it scaled smoothly where
// there is no room for 200 device rows and 320 device columns. The picture is
// rows × 4 / 3 wide, rounded to a whole device pixel.
export const SizingCases = [
  { where: "page", width: 1920, height: 1080, scale: 1, rows: 1000, crisp: true },
  { where: "page", width: 1920, height: 1080, scale: 2, rows: 2000, crisp: true },
  { where: "page", width: 1920, height: 1080, scale: 3, rows: 3200, crisp: true },
  { where: "page", width: 1280, height: 720, scale: 1, rows: 600, crisp: true },
  { where: "page", width: 1280, height: 720, scale: 1.5, rows: 1000, crisp: true },
  { where: "page", width: 1280, height: 720, scale: 2, rows: 1400, crisp: true },
  { where: "page", width: 1280, height: 720, scale: 3, rows: 2000, crisp: true },
  { where: "page", width: 1000, height: 700, scale: 1, rows: 600, crisp: true },
  { where: "page", width: 640, height: 480, scale: 1, rows: 400, crisp: true },
  { where: "page", width: 640, height: 1000, scale: 2, rows: 800, crisp: true },
  { where: "page", width: 390, height: 844, scale: 1, rows: 292, crisp: false },
  { where: "page", width: 390, height: 844, scale: 2, rows: 400, crisp: true },
  { where: "page", width: 390, height: 844, scale: 3, rows: 800, crisp: true },
  { where: "page", width: 320, height: 240, scale: 1, rows: 240, crisp: false },
  { where: "page", width: 160, height: 100, scale: 2, rows: 200, crisp: false },
  { where: "page", width: 300, height: 150, scale: 1, rows: 150, crisp: false },
  { where: "page", width: 200, height: 300, scale: 1, rows: 150, crisp: false },
  { where: "page", width: 120, height: 60, scale: 1.5, rows: 90, crisp: false },
  { where: "frame", width: 640, height: 480, scale: 1, rows: 400, crisp: true },
  { where: "frame", width: 640, height: 480, scale: 3, rows: 1400, crisp: true },
  { where: "frame", width: 300, height: 200, scale: 1, rows: 200, crisp: false },
  { where: "frame", width: 240, height: 180, scale: 1, rows: 180, crisp: false },
  { where: "frame", width: 200, height: 100, scale: 1, rows: 100, crisp: false },
  { where: "frame", width: 96, height: 200, scale: 1, rows: 72, crisp: false },
];

export const caseName = ({ where, width, height, scale }) => `${where} ${width} × ${height} at ${scale}`;

// A page that embeds the shipped one in a `width` × `height` iframe at its
// top left corner, with the iframe's `allow` attribute where one is given.
export function framingPage({ width, height, allow = null, src = "kettlebarn.html" }) {
  const allowed = allow == null ? "" : ` allow="${allow}"`;
  return `<!doctype html><title>frame</title><link rel="icon" href="data:,"><body style="margin:0">` +
    `<iframe src="${src}" width="${width}" height="${height}"${allowed} style="border:0" title="kettlebarn"></iframe>`;
}

// Run in the page, on a stopped or paused intro: each canvas pixel tells
// where it is, column x in red (and blue, past 255) and row y in green.
function drawCoordinates() {
  const context = document.querySelector("canvas").getContext("2d");
  const image = context.createImageData(320, 200);
  for (let y = 0; y < 200; y++) {
    for (let x = 0; x < 320; x++) image.data.set([x & 255, y, x < 256 ? 255 : 191, 255], (y * 320 + x) * 4);
  }
  context.putImageData(image, 0, 0);
}

// Run in the page: every sixth column red and every sixth row green, from
// `offset`, on blue.
function drawStripes(offset) {
  const context = document.querySelector("canvas").getContext("2d");
  const image = context.createImageData(320, 200);
  for (let y = 0; y < 200; y++) {
    for (let x = 0; x < 320; x++) {
      image.data.set([x % 6 == offset ? 255 : 0, y % 6 == offset ? 255 : 0, 255, 255], (y * 320 + x) * 4);
    }
  }
  context.putImageData(image, 0, 0);
}

// An 8-bit RGB or RGBA PNG, as browsers write screenshots, as RGBA pixels.
export function decodePng(png) {
  let at = 8, width = 0, height = 0, channels = 0;
  const compressed = [];
  while (at < png.length) {
    const length = png.readUInt32BE(at), type = png.toString("latin1", at + 4, at + 8);
    const data = png.subarray(at + 8, at + 8 + length);
    if (type == "IHDR") {
      [width, height] = [data.readUInt32BE(0), data.readUInt32BE(4)];
      assert.ok(data[8] == 8 && (data[9] == 2 || data[9] == 6) && data[12] == 0, "an 8-bit RGB or RGBA PNG");
      channels = data[9] == 6 ? 4 : 3;
    }
    if (type == "IDAT") compressed.push(data);
    at += 12 + length;
  }
  const stride = width * channels, raw = inflateSync(Buffer.concat(compressed));
  const pixels = Buffer.alloc(width * height * 4, 255);
  let above = new Uint8Array(stride);
  for (let y = 0; y < height; y++) {
    const filter = raw[y * (stride + 1)];
    const line = new Uint8Array(raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1)));
    for (let i = 0; i < stride; i++) {
      const a = i >= channels ? line[i - channels] : 0, b = above[i], c = i >= channels ? above[i - channels] : 0;
      let predicted = 0;
      if (filter == 1) predicted = a;
      else if (filter == 2) predicted = b;
      else if (filter == 3) predicted = (a + b) >> 1;
      else if (filter == 4) {
        const p = a + b - c, pa = Math.abs(p - a), pb = Math.abs(p - b), pc = Math.abs(p - c);
        predicted = pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
      }
      line[i] += predicted;
    }
    for (let x = 0, at = y * width * 4; x < width; x++, at += 4) {
      pixels[at] = line[x * channels];
      pixels[at + 1] = line[x * channels + 1];
      pixels[at + 2] = line[x * channels + 2];
    }
    above = line;
  }
  return { width, height, pixels };
}

// Red, green and blue of a screenshot's pixel.
const red = (shot, x, y) => shot.pixels[(y * shot.width + x) * 4];
const green = (shot, x, y) => shot.pixels[(y * shot.width + x) * 4 + 1];
const blue = (shot, x, y) => shot.pixels[(y * shot.width + x) * 4 + 2];
// The page column a pixel of drawCoordinates shows.
const column = (shot, x, y) => red(shot, x, y) + (blue(shot, x, y) == 191 ? 256 : 0);

// The picture in a screenshot, within `area` (the page's or the iframe's box
// in device pixels): a solid box of the pattern's blue on black, of the size
// the case asks for, centred to a device pixel. Returns the box.
function findPicture(shot, area, { rows }) {
  let left = Infinity, right = -1, top = Infinity, bottom = -1;
  for (let y = area.top; y < area.top + area.height; y++) {
    for (let x = area.left; x < area.left + area.width; x++) {
      if (blue(shot, x, y) == 0) continue;
      [left, right, top, bottom] = [Math.min(left, x), Math.max(right, x + 1), Math.min(top, y), Math.max(bottom, y + 1)];
    }
  }
  const box = { left, top, width: right - left, height: bottom - top };
  const wanted = { width: Math.round(rows * 4 / 3), height: rows };
  assert.ok(box.width == wanted.width && box.height == wanted.height,
    `the picture is ${box.width} × ${box.height} device pixels, not ${wanted.width} × ${wanted.height}`);
  const margins = [left - area.left, area.left + area.width - right, top - area.top, area.top + area.height - bottom];
  assert.ok(Math.abs(margins[0] - margins[1]) <= 1 && Math.abs(margins[2] - margins[3]) <= 1,
    `the picture is not centred: margins ${margins}`);
  for (let y = area.top; y < area.top + area.height; y++) {
    for (let x = area.left; x < area.left + area.width; x++) {
      const inside = x >= left && x < right && y >= top && y < bottom;
      if (inside && blue(shot, x, y) < 128) {
        assert.fail(`a pixel at the picture's edge is blended: x ${x}, y ${y}, blue ${blue(shot, x, y)}`);
      }
      if (!inside && red(shot, x, y) + green(shot, x, y) + blue(shot, x, y) != 0) {
        assert.fail(`the bar is not black at x ${x}, y ${y}`);
      }
    }
  }
  return box;
}

// A screenshot of drawCoordinates at a crisp size: every page row the same
// whole number of device rows, every page column at least one device column
// and all of them within one of each other, and every device pixel showing
// the page pixel of its row and column.
function checkCrisp(shot, box) {
  const rowHeight = box.height / 200;
  assert.ok(Number.isInteger(rowHeight), `${box.height} device rows for 200 page rows`);
  const columnOf = [];
  for (let x = 0; x < box.width; x++) columnOf.push(column(shot, box.left + x, box.top));
  const widths = new Array(320).fill(0);
  columnOf.forEach((column, x) => {
    assert.ok(column == (x == 0 ? 0 : columnOf[x - 1]) || column == columnOf[x - 1] + 1,
      `device column ${x} shows page column ${column} after ${columnOf[x - 1]}`);
    widths[column]++;
  });
  const narrowest = Math.min(...widths), widest = Math.max(...widths);
  assert.ok(narrowest >= 1 && widest - narrowest <= 1, `page columns ${narrowest} to ${widest} device pixels wide`);
  for (let y = 0; y < box.height; y++) {
    const row = Math.floor(y / rowHeight);
    for (let x = 0; x < box.width; x++) {
      const [shownColumn, shownRow] = [column(shot, box.left + x, box.top + y), green(shot, box.left + x, box.top + y)];
      if (shownRow != row || shownColumn != columnOf[x]) {
        assert.fail(`device pixel x ${x}, y ${y} of the picture shows page pixel ${shownColumn}, ${shownRow}, ` +
          `not ${columnOf[x]}, ${row}`);
      }
    }
  }
}

// A screenshot of drawStripes(offset) at a smooth size: along the picture's
// middle row as many red lines as the page has red columns, and down its
// middle column as many green lines as it has green rows, so that none of
// them dropped out.
function checkStripes(shot, box, offset) {
  const lines = values => values.reduce(([count, lit], value) => [count + (value > 48 && !lit ? 1 : 0), value > 48], [0, false])[0];
  const across = [], down = [];
  for (let x = 0; x < box.width; x++) across.push(red(shot, box.left + x, box.top + (box.height >> 1)));
  for (let y = 0; y < box.height; y++) down.push(green(shot, box.left + (box.width >> 1), box.top + y));
  assert.equal(lines(across), Math.ceil((320 - offset) / 6), `red columns from ${offset}, every sixth`);
  assert.equal(lines(down), Math.ceil((200 - offset) / 6), `green rows from ${offset}, every sixth`);
}

// One case's checks, through the browser's own calls: `evaluate(fn, argument)`
// runs fn in the page (or in the iframe) where the picture is, and
// `screenshot()` returns the page's or the iframe's area, decoded.
export async function checkSizing(sizing, evaluate, screenshot) {
  const { width, height, scale, rows, crisp } = sizing;
  const rendering = await evaluate(() => getComputedStyle(document.querySelector("canvas")).imageRendering);
  assert.equal(rendering, crisp ? "pixelated" : "auto");
  const area = { left: 0, top: 0, width: width * scale, height: height * scale };
  await evaluate(drawCoordinates);
  const shot = await screenshot();
  const box = findPicture(shot, area, sizing);
  if (crisp) checkCrisp(shot, box);
  // Smooth where crisp scaling would drop columns: every line shows.
  for (let offset = 0; !crisp && rows >= 200 && offset < 6; offset++) {
    await evaluate(drawStripes, offset);
    const stripes = await screenshot();
    checkStripes(stripes, findPicture(stripes, area, sizing), offset);
  }
}
