#!/usr/bin/env node
// Serves a folder on 127.0.0.1 only, for the page and its tests: GET and HEAD of the folder's own files,
// nothing else. Usage: node scripts/web-serve.mjs FOLDER [PORT]  (PORT 0, the default, takes a free one)
import { createServer } from 'node:http';
import { readFile, realpath, stat } from 'node:fs/promises';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const Types = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.wasm': 'application/wasm',
  '.png': 'image/png',
};

// The file a request names, as a path below `root`, or null when its name cannot be read (a bad
// %-encoding, or a NUL that no file name holds).
function namedFile(root, target) {
  let name;
  try {
    name = decodeURIComponent(new URL(target, 'http://127.0.0.1').pathname);
  } catch {
    return null;
  }
  if (name.includes('\0')) return null;
  return path.join(root, name === '/' ? 'brevandil.html' : name);
}

// The real path of a file that lies inside `realRoot` once every link is followed, or null when there
// is no such file: a name that is missing, a folder, or a link that leads out of the folder.
async function servedFile(realRoot, file) {
  if (!file.startsWith(realRoot + path.sep)) return null;
  let real;
  try {
    real = await realpath(file);
  } catch (error) {
    if (error.code === 'ENOENT' || error.code === 'ENOTDIR') return null;
    throw error;
  }
  if (!real.startsWith(realRoot + path.sep)) return null;
  return (await stat(real)).isFile() ? real : null;
}

async function answer(realRoot, request, response) {
  if (request.method !== 'GET' && request.method !== 'HEAD') {
    response.writeHead(405).end();
    return;
  }
  const named = namedFile(realRoot, request.url);
  if (named === null) {
    response.writeHead(400).end();
    return;
  }
  const file = await servedFile(realRoot, named);
  if (file === null) {
    response.writeHead(404).end();
    return;
  }
  const body = await readFile(file);
  response.writeHead(200, {
    'Content-Type': Types[path.extname(file)] || 'application/octet-stream',
    'Cache-Control': 'no-store',
    // Cross-origin isolated: the page shares its process with nothing of another origin (it loads
    // nothing from one), and its clock reads to a few microseconds, not a tenth of a millisecond.
    'Cross-Origin-Opener-Policy': 'same-origin',
    'Cross-Origin-Embedder-Policy': 'require-corp',
  });
  response.end(request.method === 'HEAD' ? undefined : body);
}

// Starts serving `folder`; resolves to the server and its URL once it listens. A fault while answering
// one request is that request's 500 and one line on stderr; the server serves on.
export async function serve(folder, port = 0) {
  const realRoot = await realpath(path.resolve(folder));
  const server = createServer((request, response) => {
    answer(realRoot, request, response).catch(error => {
      const what = String(error && error.message ? error.message : error).replace(/\s+/g, ' ');
      console.error(`web-serve: ${request.method} ${JSON.stringify(request.url).slice(1, -1)}: ${what}`);
      if (response.headersSent) response.destroy();
      else response.writeHead(500).end();
    });
  });
  return new Promise((resolve, reject) => {
    server.once('error', reject);
    server.listen(port, '127.0.0.1', () => {
      const url = `http://127.0.0.1:${server.address().port}/brevandil.html`;
      resolve({ server, url });
    });
  });
}

if (process.argv[1] && path.resolve(process.argv[1]) === fileURLToPath(import.meta.url)) {
  const [folder, port = '0'] = process.argv.slice(2);
  if (!folder || !/^\d{1,5}$/.test(port) || Number(port) > 65535) {
    console.error('usage: web-serve.mjs FOLDER [PORT]  (PORT a number from 0 to 65535; 0 takes a free one)');
    process.exit(2);
  }
  serve(folder, Number(port)).then(
    ({ url }) => console.log(`Brevandil is at ${url} (Ctrl+C stops the server)`),
    error => {
      console.error(`web-serve: cannot serve ${folder} on 127.0.0.1:${port}: ${error.message}`);
      process.exit(1);
    });
}
