// Packs the game's content (every .json, .svg and .png under a folder) into one file for the browser build:
// one file in the page's file system instead of hundreds, read once at start (engine::Assets::MountPack
// reads it; its header comment gives the form). Data assets are written without their indentation (the same
// values, fewer bytes to download and to parse); pictures go in as they are.
// Usage: node pack-content.js OUT.pack CONTENT_FOLDER
'use strict';
const fs = require('fs');
const path = require('path');

const [out, root] = process.argv.slice(2);
if (!out || !root) {
  console.error('usage: node pack-content.js OUT.pack CONTENT_FOLDER');
  process.exit(2);
}
const files = [];
(function walk(dir) {
  for (const entry of fs.readdirSync(dir, {withFileTypes: true})) {
    const full = path.join(dir, entry.name);
    if (entry.isDirectory()) walk(full);
    else if (entry.isFile() && /\.(json|svg|png)$/.test(entry.name)) files.push(path.relative(root, full).split(path.sep).join('/'));
  }
})(root);
// Like files side by side, for the download's compression: by kind (.json, .png, .svg), then by folder, then
// by size (then by path, so the pack is the same on every machine). The reader indexes the paths itself, so
// the order is free. Grouped so, the gzipped pack is about 0.5 KB smaller than in path order.
const bytes = (s) => Buffer.from(s);
const sizeOf = new Map(files.map((name) => [name, fs.statSync(path.join(root, name)).size]));
files.sort((a, b) =>
  Buffer.compare(bytes(path.extname(a)), bytes(path.extname(b))) ||
  Buffer.compare(bytes(path.posix.dirname(a)), bytes(path.posix.dirname(b))) ||
  sizeOf.get(a) - sizeOf.get(b) || Buffer.compare(bytes(a), bytes(b)));
const bodies = files.map((name) => {
  const bytes = fs.readFileSync(path.join(root, name));
  if (!name.endsWith('.json')) return bytes;
  try {
    return Buffer.from(JSON.stringify(JSON.parse(bytes.toString('utf8'))), 'utf8');
  } catch (e) {
    console.error(`content/${name}: not valid JSON (${e.message})`);
    process.exit(1);
  }
});
for (const name of files)
  if (/[\t\n]/.test(name)) {
    console.error(`content/${name}: a tab or line feed in a file name cannot be packed`);
    process.exit(1);
  }
const head = `HSPACK 1\n${files.length}\n` + files.map((name, i) => `${name}\t${bodies[i].length}\n`).join('');
fs.mkdirSync(path.dirname(out), {recursive: true});
fs.writeFileSync(out + '.tmp', Buffer.concat([Buffer.from(head, 'utf8'), ...bodies]));
fs.renameSync(out + '.tmp', out);
