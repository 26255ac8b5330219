"use strict";
// MakerZip: the advert folder as a zip file, and a zip file read back, in the
// maker page (a classic script; no network).
//   MakerZip.make(files)        files: [{name, bytes}] with name a path such as
//                               "my-advert/lines.txt" (UTF-8 allowed) and bytes a
//                               Uint8Array. Returns the zip as a Uint8Array: entries
//                               stored, names flagged UTF-8, one fixed time stamp,
//                               so the same files always give the same bytes.
//                               Throws a TypeError on a bad name or a repeated one.
//   await MakerZip.read(bytes)  bytes: a zip (Uint8Array or ArrayBuffer) from make or
//                               from common tools (stored or deflated entries, data
//                               descriptors; no zip64, no encryption). Resolves to a
//                               Map from entry name to its Uint8Array, folders left
//                               out. Rejects with an Error whose message a user can
//                               act on: not a zip, damaged, a method or encryption it
//                               cannot read, a CRC mismatch, more than MaxEntries
//                               entries or more than MaxTotal bytes in all.
//   MakerZip.MaxEntries, MakerZip.MaxTotal   those limits (an advert is far smaller).
const MakerZip = (() => {
  const MaxEntries = 1000;
  const MaxTotal = 16 << 20;
  const InflateSlice = 1024;  // deflate expands at most ~1032 times, so a slice never yields more than ~1 MiB
  const DosDate = 0x21;  // 1980-01-01, the earliest a zip can say: the same bytes whenever they are made
  const Utf8Flag = 0x800, EncryptedFlag = 1;
  const Cp437 = "ÇüéâäàåçêëèïîìÄÅÉæÆôöòûùÿÖÜ¢£¥₧ƒáíóúñÑªº¿⌐¬½¼¡«»░▒▓│┤╡╢╖╕╣║╗╝╜╛┐└┴┬├─┼╞╟╚╔╩╦╠═╬╧╨╤╥╙╘╒╓╫╪┘┌█▄▌▐▀αßΓπΣσµτΦΘΩδ∞φε∩≡±≥≤⌠⌡÷≈°∙·√ⁿ²■\u00a0";
  let crcTable;

  // Byte arrays from another window or context are byte arrays too.
  const isBytes = value => ArrayBuffer.isView(value) && value.BYTES_PER_ELEMENT == 1;

  function crc32(bytes) {
    if (!crcTable) {
      crcTable = new Uint32Array(256);
      for (let n = 0; n < 256; n++) {
        let c = n;
        for (let k = 0; k < 8; k++) c = c & 1 ? 0xEDB88320 ^ c >>> 1 : c >>> 1;
        crcTable[n] = c;
      }
    }
    let crc = ~0;
    for (let i = 0; i < bytes.length; i++) crc = crcTable[(crc ^ bytes[i]) & 0xFF] ^ crc >>> 8;
    return ~crc >>> 0;
  }

  // A record of little-endian fields: [value, byte count] pairs and byte arrays.
  function record(fields) {
    const length = fields.reduce((sum, field) => sum + (Array.isArray(field) ? field[1] : field.length), 0);
    const out = new Uint8Array(length), view = new DataView(out.buffer);
    let at = 0;
    for (const field of fields) {
      if (Array.isArray(field)) {
        if (field[1] == 2) view.setUint16(at, field[0], true); else view.setUint32(at, field[0], true);
        at += field[1];
      } else {
        out.set(field, at);
        at += field.length;
      }
    }
    return out;
  }

  function make(files) {
    const encoder = new TextEncoder(), seen = new Set(), locals = [], centrals = [];
    let offset = 0;
    for (const { name, bytes } of files) {
      if (typeof name != "string" || !name || name.startsWith("/") || name.includes("\\") ||
          name.split("/").some(part => part == "..") || !isBytes(bytes)) {
        throw new TypeError(`MakerZip.make: "${name}" is not a relative path with a Uint8Array`);
      }
      if (seen.has(name)) throw new TypeError(`MakerZip.make: "${name}" is there twice`);
      seen.add(name);
      const path = encoder.encode(name), crc = crc32(bytes);
      // version, flags, method 0 (stored), time, date, CRC-32, sizes, name and extra lengths
      const common = [[10, 2], [Utf8Flag, 2], [0, 2], [0, 2], [DosDate, 2], [crc, 4],
        [bytes.length, 4], [bytes.length, 4], [path.length, 2], [0, 2]];
      const local = record([[0x04034B50, 4], ...common, path]);
      // made by Unix, so that unzip gives the files the usual mode (rw-r--r--)
      centrals.push(record([[0x02014B50, 4], [0x031E, 2], ...common, [0, 2], [0, 2], [0, 2],
        [0o100644 << 16 >>> 0, 4], [offset, 4], path]));
      locals.push(local, bytes);
      offset += local.length + bytes.length;
    }
    const directorySize = centrals.reduce((sum, entry) => sum + entry.length, 0);
    if (offset + directorySize > 0xFFFFFFFF || centrals.length > 0xFFFF) throw new RangeError("MakerZip.make: too large for a zip without zip64");
    const end = record([[0x06054B50, 4], [0, 2], [0, 2], [centrals.length, 2], [centrals.length, 2],
      [directorySize, 4], [offset, 4], [0, 2]]);
    const parts = [...locals, ...centrals, end];
    const out = new Uint8Array(offset + directorySize + end.length);
    let at = 0;
    for (const part of parts) {
      out.set(part, at);
      at += part.length;
    }
    return out;
  }

  function decodeName(bytes, flags) {
    try {
      return new TextDecoder("utf-8", { fatal: true }).decode(bytes);
    } catch {
      if (flags & Utf8Flag) throw new Error("This zip file is damaged: an entry's name is not UTF-8 as it says.");
      return Array.from(bytes, byte => byte < 128 ? String.fromCharCode(byte) : Cp437[byte - 128]).join("");
    }
  }

  // Inflates through the browser in small slices, stopping as soon as the
  // output would pass `size`, so a hostile entry never fills the memory.
  async function inflate(data, size) {
    const { readable, writable } = new DecompressionStream("deflate-raw");
    const writer = writable.getWriter(), reader = readable.getReader();
    const feeding = (async () => {
      for (let at = 0; at < data.length; at += InflateSlice) {
        await writer.ready;
        writer.write(data.subarray(at, at + InflateSlice)).catch(() => {});
      }
      await writer.close();
    })().catch(() => {});
    const out = new Uint8Array(size);
    let length = 0;
    try {
      for (;;) {
        const { done, value } = await reader.read();
        if (done) break;
        if (value.length > size - length) {
          length = -1;
          break;
        }
        out.set(value, length);
        length += value.length;
      }
    } catch {
      length = -1;
    }
    reader.cancel().catch(() => {});
    await feeding;
    return length == size ? out : null;
  }

  async function read(input) {
    const bytes = isBytes(input) ? input : new Uint8Array(input);
    const view = new DataView(bytes.buffer, bytes.byteOffset, bytes.byteLength);
    const NotZip = "This is not a zip file.";
    const damaged = why => new Error(`This zip file is damaged: ${why}.`);

    // The end record is within the last 64 KiB + 22 bytes (its comment is at most 64 KiB).
    let end = -1;
    for (let at = bytes.length - 22; at >= Math.max(0, bytes.length - 22 - 0xFFFF) && end < 0; at--) {
      if (view.getUint32(at, true) == 0x06054B50) end = at;
    }
    if (end < 0) throw new Error(NotZip);
    const count = view.getUint16(end + 10, true), directorySize = view.getUint32(end + 12, true);
    const directory = view.getUint32(end + 16, true);
    if (view.getUint16(end + 4, true) || view.getUint16(end + 6, true)) throw new Error("This zip file is one part of several; this page reads only whole zips.");
    if (directory == 0xFFFFFFFF || directorySize == 0xFFFFFFFF) throw new Error("This zip file is in the form for very large files (zip64), which this page does not read; an advert folder is far smaller.");
    if (count > MaxEntries) throw new Error(`This zip file holds ${count} entries; this page reads at most ${MaxEntries}, and an advert folder has a few.`);
    if (directory + directorySize > end) throw damaged("its directory is past its end");

    const entries = [], names = new Set();
    let total = 0;
    for (let i = 0, at = directory; i < count; i++) {
      if (at + 46 > directory + directorySize || view.getUint32(at, true) != 0x02014B50) throw damaged("its directory is cut short");
      const flags = view.getUint16(at + 8, true), method = view.getUint16(at + 10, true);
      const crc = view.getUint32(at + 16, true), packed = view.getUint32(at + 20, true), size = view.getUint32(at + 24, true);
      const nameLength = view.getUint16(at + 28, true), next = at + 46 + nameLength + view.getUint16(at + 30, true) + view.getUint16(at + 32, true);
      const local = view.getUint32(at + 42, true);
      if (next > directory + directorySize) throw damaged("its directory is cut short");
      const name = decodeName(bytes.subarray(at + 46, at + 46 + nameLength), flags);
      at = next;
      if (name.endsWith("/")) continue;
      if (flags & EncryptedFlag) throw new Error(`"${name}" in this zip file is encrypted; this page reads only zips without a password.`);
      if (method != 0 && method != 8) throw new Error(`"${name}" in this zip file is compressed with a method this page cannot read (method ${method}); zip the folder again with ordinary compression.`);
      total += size;
      if (total > MaxTotal) throw new Error(`This zip file would expand to more than ${MaxTotal >> 20} MiB; an advert folder is far smaller.`);
      if (local + 30 > directory || view.getUint32(local, true) != 0x04034B50) throw damaged(`"${name}" is not where its directory says`);
      const start = local + 30 + view.getUint16(local + 26, true) + view.getUint16(local + 28, true);
      if (start + packed > directory) throw damaged(`"${name}" runs past the end of the file`);
      if (names.has(name)) throw damaged(`"${name}" is in it twice`);
      names.add(name);
      entries.push({ name, method, crc, size, data: bytes.subarray(start, start + packed) });
    }

    const files = new Map();
    for (const { name, method, crc, size, data } of entries) {
      const content = method == 8 ? await inflate(data, size) : data.length == size ? data.slice() : null;
      if (!content) throw damaged(`"${name}" does not expand to the size its directory says`);
      if (crc32(content) != crc) throw damaged(`"${name}" does not match its CRC-32 check`);
      files.set(name, content);
    }
    return files;
  }

  return { make, read, MaxEntries, MaxTotal };
})();
