// The maker page's zip script in Node.js, loaded as the page loads it: a
// classic script with nothing but the browser's globals. Its zips against
// Info-ZIP and Python's zipfile, their zips read back, and damaged or hostile
// zips refused with a message. Run by run_zip_test.sh with
//   KETTLEBARN_MAKER_DIR   the folder of the maker page's scripts
import { after, before, describe, test as nodeTest } from "node:test";
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import { mkdirSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import vm from "node:vm";
import { deflateRawSync } from "node:zlib";

// Each case has a time limit of its own (120 s), so that a slow machine stretches
// the file's run without failing it; the file as a whole has none.
const CaseTimeout = 120000;
const test = (name, options, run) =>
  typeof options == "function" ? nodeTest(name, { timeout: CaseTimeout }, options)
    : nodeTest(name, { timeout: CaseTimeout, ...options }, run);

const browserGlobals = { TextEncoder, TextDecoder, DecompressionStream };
const context = vm.createContext({ ...browserGlobals });
vm.runInContext(readFileSync(join(process.env.KETTLEBARN_MAKER_DIR, "zip.js"), "utf8"), context, { filename: "zip.js" });
const MakerZip = vm.runInContext("MakerZip", context);
const [ScriptError, ScriptTypeError] = vm.runInContext("[Error, TypeError]", context);

const utf8 = text => new TextEncoder().encode(text);
// An advert folder: text with accents, a binary picture, an empty file, a folder name beyond ASCII.
const Folder = "mön-advert";
const Files = [
  { name: `${Folder}/lines.txt`, bytes: utf8("THE KETTLE BARN BBS\nNODE 1 · 14400 BAUD\nSYSOP: ÅSA\n") },
  { name: `${Folder}/logo.png`, bytes: Uint8Array.from({ length: 3000 }, (_, i) => i * 7919 % 251) },
  { name: `${Folder}/colours.txt`, bytes: utf8("ramp 1: #102030 #405060\n".repeat(40)) },
  { name: `${Folder}/empty.txt`, bytes: new Uint8Array(0) },
];
const asMap = files => new Map(files.map(({ name, bytes }) => [name, Buffer.from(bytes)]));
// The Map read gives, with its arrays as Node's own (they come from the script's context).
const read = async bytes => new Map([...await MakerZip.read(bytes)].map(([name, bytes]) => [name, Buffer.from(bytes)]));

let directory;
before(() => {
  directory = mkdtempSync(join(tmpdir(), "kettlebarn-zip-"));
});
after(() => rmSync(directory, { recursive: true, force: true }));

const python = (code, ...args) => execFileSync("python3", ["-c", code, ...args], { encoding: "utf8" });

// Writes the files into a fresh folder and returns its path.
function writeFolder(name, files) {
  const root = join(directory, name);
  for (const file of files) {
    mkdirSync(join(root, file.name, ".."), { recursive: true });
    writeFileSync(join(root, file.name), file.bytes);
  }
  return root;
}

// A zip of the files made by Python's zipfile: compression "stored" or
// "deflated"; streamed, it is written where it cannot seek back, as a pipe
// is, and so with data descriptors.
function pythonZip(files, compression, streamed = false) {
  const root = writeFolder(`python-${compression}-${streamed}`, files);
  const code = `
import io, sys, zipfile
class Pipe(io.RawIOBase):
    def __init__(self): self.data = bytearray()
    def writable(self): return True
    def write(self, b): self.data += b; return len(b)
root, compression, streamed, names = sys.argv[1], sys.argv[2], sys.argv[3] == "true", sys.argv[4:]
out = Pipe() if streamed else io.BytesIO()
with zipfile.ZipFile(out, "w", getattr(zipfile, "ZIP_" + compression.upper())) as z:
    for name in names: z.write(root + "/" + name, name)
sys.stdout.buffer.write(out.data if streamed else out.getvalue())`;
  return execFileSync("python3", ["-c", code, root, compression, String(streamed), ...files.map(file => file.name)]);
}

// A zip of the folder by Info-ZIP's zip, with entries for folders and names
// in UTF-8 not flagged so; into a pipe, it has data descriptors.
function infoZip(files, { pipe = false, options = [] } = {}) {
  const root = writeFolder(`info-zip-${pipe}${options.join("")}`, files);
  if (pipe) return execFileSync("zip", ["-q", "-r", ...options, "-", Folder], { cwd: root });
  execFileSync("zip", ["-q", "-r", ...options, "out.zip", Folder], { cwd: root });
  return readFileSync(join(root, "out.zip"));
}

// A zip of one deflated entry, "b", made by hand: it claims `size` bytes and a CRC-32 of 0.
function deflatedEntry(data, size) {
  const fields = Buffer.alloc(26);  // from "version needed" to "extra length", the same in both headers
  fields.writeUInt16LE(20, 0);
  fields.writeUInt16LE(8, 4);
  fields.writeUInt32LE(data.length, 14);
  fields.writeUInt32LE(size, 18);
  fields.writeUInt16LE(1, 22);
  const signature = value => Buffer.from(Uint32Array.of(value).buffer);
  const local = Buffer.concat([signature(0x04034B50), fields, Buffer.from("b"), data]);
  const central = Buffer.concat([signature(0x02014B50), Buffer.from([20, 0]), fields, Buffer.alloc(14), Buffer.from("b")]);
  const end = Buffer.alloc(22);
  end.writeUInt32LE(0x06054B50, 0);
  end.writeUInt16LE(1, 8);
  end.writeUInt16LE(1, 10);
  end.writeUInt32LE(central.length, 12);
  end.writeUInt32LE(local.length, 16);
  return Buffer.concat([local, central, end]);
}

// Whether an entry's sizes follow its data (flag bit 3), from the central directory of a zip with no comment.
function hasDataDescriptors(zip) {
  for (let at = zip.readUInt32LE(zip.length - 6); zip.readUInt32LE(at) == 0x02014B50;
    at += 46 + zip.readUInt16LE(at + 28) + zip.readUInt16LE(at + 30) + zip.readUInt16LE(at + 32)) {
    if (zip.readUInt16LE(at + 8) & 8) return true;
  }
  return false;
}

// The central directory's record of the first entry, where sizes and the CRC are trusted from.
const centralAt = zip => zip.lastIndexOf(Buffer.from("PK\x01\x02", "latin1"));
function patched(zip, changes) {
  const copy = Buffer.from(zip);
  changes(copy);
  return copy;
}

describe("MakerZip", () => {
  test("defines one global with the browser's globals alone", () => {
    assert.deepEqual(Object.keys(context).sort(), Object.keys(browserGlobals).sort());
    assert.equal(vm.runInContext("typeof MakerZip.make + typeof MakerZip.read", context), "functionfunction");
  });

  test("make: unzip and Python's zipfile accept the zip: stored, UTF-8 names, dated 1980-01-01, the same bytes each time", () => {
    const zip = MakerZip.make(Files);
    assert.deepEqual(Buffer.from(MakerZip.make(Files)), Buffer.from(zip));
    const path = join(directory, "ours.zip");
    writeFileSync(path, zip);
    assert.match(execFileSync("unzip", ["-t", path], { encoding: "utf8" }), /No errors detected/);

    const listing = JSON.parse(python(`
import json, sys, zipfile
with zipfile.ZipFile(sys.argv[1]) as z:
    print(json.dumps({"bad": z.testzip(), "entries": [[i.filename, i.flag_bits, i.compress_type, i.date_time,
        z.read(i).hex()] for i in z.infolist()]}))`, path));

    assert.equal(listing.bad, null);
    assert.deepEqual(listing.entries, Files.map(({ name, bytes }) =>
      [name, 0x800, 0, [1980, 1, 1, 0, 0, 0], Buffer.from(bytes).toString("hex")]));

    const unpacked = join(directory, "unpacked");
    execFileSync("unzip", ["-q", path, "-d", unpacked]);
    for (const { name, bytes } of Files) assert.deepEqual(readFileSync(join(unpacked, name)), Buffer.from(bytes), name);
  });

  test("make refuses names that are no relative path, and a name given twice", () => {
    for (const name of ["", "/etc/passwd", "a/../../b", "a\\b", 7]) {
      assert.throws(() => MakerZip.make([{ name, bytes: new Uint8Array(1) }]), ScriptTypeError, String(name));
    }
    assert.throws(() => MakerZip.make([Files[0], Files[0]]), /twice/);
  });

  test("read gives back what make put in", async () => {
    assert.deepEqual(await read(MakerZip.make(Files)), asMap(Files));
  });

  test("reads zips of common tools: stored, deflated, with data descriptors, with folder entries", async t => {
    const cases = {
      "Python, deflated": () => pythonZip(Files, "deflated"),
      "Python, stored": () => pythonZip(Files, "stored"),
      "Python, deflated into a pipe": () => pythonZip(Files, "deflated", true),
      "Info-ZIP": () => infoZip(Files),
      "Info-ZIP into a pipe": () => infoZip(Files, { pipe: true }),
    };
    for (const [name, make] of Object.entries(cases)) {
      await t.test(name, async () => {
        const zip = make();
        assert.equal(hasDataDescriptors(zip), name.includes("pipe"), "data descriptors where the zip went into a pipe");
        assert.deepEqual(await read(zip), asMap(Files));
      });
    }
  });

  test("reads a name not flagged UTF-8 as the PC's code page 437 when it is not UTF-8", async () => {
    const zip = patched(MakerZip.make([{ name: "x-and-y.txt", bytes: utf8("text") }]), zip => {
      for (const at of [0, centralAt(zip)]) {
        const name = at + (at ? 46 : 30);
        zip.writeUInt16LE(0, at + (at ? 8 : 6));
        zip[name] = 0x84;  // ä
        zip[name + 6] = 0xE1;  // ß
      }
    });
    assert.deepEqual([...(await read(zip)).keys()], ["ä-and-ß.txt"]);
  });

  test("refuses what it cannot read, saying why", async t => {
    const ours = Buffer.from(MakerZip.make(Files));
    const deflated = pythonZip(Files, "deflated"), firstData = 30 + deflated.readUInt16LE(26) + deflated.readUInt16LE(28);
    const central = centralAt(ours);
    const zeros = Buffer.alloc((MakerZip.MaxTotal >> 20) + 1 << 20);
    const claimsTooMuch = pythonZip([{ name: `${Folder}/zeros`, bytes: zeros }], "deflated");
    const cases = {
      "nothing": [Buffer.alloc(0), /not a zip file/],
      "a picture": [Files[1].bytes, /not a zip file/],
      "cut short": [ours.subarray(0, ours.length >> 1), /not a zip file/],
      "cut short before its end record": [Buffer.concat([ours.subarray(0, central - 10), ours.subarray(-22)]), /damaged/],
      "an entry's size past the end": [patched(ours, zip => zip.writeUInt32LE(0x7FFFFFF0, central + 20)), /runs past the end/],
      "its directory past the end": [patched(ours, zip => zip.writeUInt32LE(ours.length, ours.length - 6)), /damaged/],
      "a wrong CRC-32": [patched(ours, zip => zip[central + 16] ^= 1), /CRC-32/],
      "a changed byte of a file": [patched(ours, zip => zip[100] ^= 0x40), /CRC-32/],
      "deflated data damaged": [patched(deflated, zip => zip.fill(0xFF, firstData + 2, firstData + 12)), /damaged/],
      [`a few KB claiming ${zeros.length} bytes`]: [claimsTooMuch, /more than 16 MiB/],
      "64 KiB claiming 1 MiB and expanding to 64 MiB": [deflatedEntry(deflateRawSync(Buffer.alloc(64 << 20)), 1 << 20), /does not expand to the size/],
      "too many entries": [MakerZip.make(Array.from({ length: MakerZip.MaxEntries + 1 }, (_, i) => ({ name: `${i}`, bytes: new Uint8Array(0) }))), /at most 1000/],
      "LZMA, which browsers cannot inflate": [pythonZip(Files, "lzma"), /compressed with a method this page cannot read \(method 14\)/],
      "a password": [infoZip(Files, { options: ["-P", "secret"] }), /encrypted/],
    };
    assert.ok(claimsTooMuch.length < 32 << 10, "the bomb is small");
    for (const [name, [zip, message]] of Object.entries(cases)) {
      await t.test(name, () => assert.rejects(MakerZip.read(zip), error => error instanceof ScriptError && message.test(error.message)));
    }
  });

});
