// What the browser tier and its benchmark share: the page served on 127.0.0.1, Debian's Chromium driven
// headless by puppeteer-core, the frames the canvas shows, and the program's own frames to match them with.
import { execFileSync } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync } from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { inflateSync } from 'node:zlib';
import puppeteer from 'puppeteer-core';

import { serve } from '../../scripts/web-serve.mjs';

// Every wait is bounded: a page that stops turning fails its test instead of hanging the tier.
export const WaitMs = 60000;

function onPath(program) {
  for (const folder of (process.env.PATH || '').split(path.delimiter)) {
    const candidate = path.join(folder, program);
    try {
      execFileSync('test', ['-x', candidate]);
      return candidate;
    } catch {
      // not here
    }
  }
  return null;
}

// Serves `pageFolder` and starts Chromium on a fresh profile; `fast` lifts the browser's frame-rate limit,
// so that animation frames come as fast as the page takes them (the page itself does nothing differently).
export async function openBrowser(pageFolder, { fast = false } = {}) {
  const executablePath = onPath('chromium') || onPath('chromium-browser');
  if (!executablePath) throw new Error('chromium is not on PATH (scripts/install-deps.sh web installs it)');
  const profile = mkdtempSync(path.join(os.tmpdir(), 'brevandil-chromium-'));
  const { server, url } = await serve(pageFolder);
  const args = [
    '--headless', '--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
    '--disable-component-update', '--disable-sync', `--user-data-dir=${profile}`,
  ];
  if (process.getuid?.() === 0) args.push('--no-sandbox');
  if (fast) args.push('--disable-frame-rate-limit', '--disable-gpu-vsync');
  let browser;
  try {
    browser = await puppeteer.launch({ executablePath, headless: true, args, protocolTimeout: WaitMs });
  } catch (error) {
    server.close();
    rmSync(profile, { recursive: true, force: true });
    throw error;
  }
  return {
    browser,
    url,
    async close() {
      await browser.close();
      server.close();
      rmSync(profile, { recursive: true, force: true });
    },
  };
}

// A page of the program (or another page of the folder, `file`) at a viewport of width × height CSS
// pixels (`scale` device pixels each), with what its console says collected (and kept in the tab's
// session storage, so that it outlives the page for whoever comes next on the same origin).
export async function openPage(session, width, height, scale = 1, file = 'brevandil.html') {
  const page = await session.browser.newPage();
  page.setDefaultTimeout(WaitMs);
  await page.setViewport({ width, height, deviceScaleFactor: scale });
  const problems = [];
  page.on('console', message => {
    if (message.type() === 'error' || message.type() === 'warn') problems.push(`${message.type()}: ${message.text()}`);
  });
  page.on('pageerror', error => problems.push(`page error: ${error.message}`));
  page.on('requestfailed', request => problems.push(`request failed: ${request.url()}`));
  await page.evaluateOnNewDocument(() => {
    const log = console.log.bind(console);
    console.log = (...parts) => {
      log(...parts);
      sessionStorage.setItem('brevandil.console', (sessionStorage.getItem('brevandil.console') || '') + parts.join(' ') + '\n');
    };
  });
  await page.goto(new URL(file, session.url).href);
  return { page, problems };
}

// The console's lines of a page of the folder that runs to its end and says "NAME: exit code N" last,
// at a viewport of width × height; it must end with 0 and nothing on the console's error or warning side.
export async function linesOfRun(session, file, name, width, height) {
  const { page, problems } = await openPage(session, width, height, 1, file);
  const ended = new RegExp(`^${name}: exit code (\\d+)$`, 'm');
  await page.waitForFunction(pattern => new RegExp(pattern, 'm').test(sessionStorage.getItem('brevandil.console') || ''),
                             { timeout: 5 * WaitMs, polling: 500 }, ended.source);
  const text = await page.evaluate(() => sessionStorage.getItem('brevandil.console'));
  await page.close();
  const code = Number(text.match(ended)[1]);
  if (code !== 0 || problems.length > 0) throw new Error(`${file} ended with ${code}: ${problems.join('; ')}`);
  return text.split('\n');
}

// How many frames the program has presented (the page's count; the n-th is frame n - 1).
export function presented(page) {
  return page.evaluate(() => (window.Module && Module.brevandilHost ? Module.brevandilHost.presented || 0 : 0));
}

// Waits until the program has presented more than `count` frames.
export async function awaitPresented(page, count) {
  await page.waitForFunction(n => window.Module && Module.brevandilHost && Module.brevandilHost.presented > n,
                             { timeout: WaitMs, polling: 'raf' }, count);
}

// The canvas as it stands, and which frame it shows (the spin clock advanced that many times): both read
// in one task of the page, between two of the program's frames.
export async function readCanvas(page) {
  const read = await page.evaluate(() => {
    const host = Module.brevandilHost;
    const canvas = host.canvas;
    // Read through a canvas of the harness's own, one copied pixel for pixel, so that the page's canvas
    // is never read back (Chromium warns on the console when a canvas is read back often).
    const copy = document.createElement('canvas');
    copy.width = canvas.width;
    copy.height = canvas.height;
    const context = copy.getContext('2d', { willReadFrequently: true });
    context.drawImage(canvas, 0, 0);
    const rgba = context.getImageData(0, 0, canvas.width, canvas.height).data;
    let text = '';
    for (let i = 0; i < rgba.length; i += 4) text += String.fromCharCode(rgba[i], rgba[i + 1], rgba[i + 2]);
    return { frame: host.shownFrame, width: canvas.width, height: canvas.height, rgb: btoa(text) };
  });
  return { frame: read.frame, width: read.width, height: read.height, rgb: Buffer.from(read.rgb, 'base64') };
}

// Decodes what brevandil-capture writes: an 8-bit RGB PNG, not interlaced.
export function decodePng(bytes) {
  if (bytes.readUInt32BE(0) !== 0x89504e47) throw new Error('not a PNG');
  let offset = 8;
  let width = 0;
  let height = 0;
  const data = [];
  while (offset < bytes.length) {
    const length = bytes.readUInt32BE(offset);
    const type = bytes.toString('latin1', offset + 4, offset + 8);
    const body = bytes.subarray(offset + 8, offset + 8 + length);
    if (type === 'IHDR') {
      width = body.readUInt32BE(0);
      height = body.readUInt32BE(4);
      if (body[8] !== 8 || body[9] !== 2 || body[12] !== 0) throw new Error('not an 8-bit RGB PNG without interlace');
    } else if (type === 'IDAT') {
      data.push(body);
    }
    offset += 12 + length;
  }
  const packed = inflateSync(Buffer.concat(data));
  const stride = width * 3;
  const rgb = Buffer.alloc(stride * height);
  for (let y = 0; y < height; ++y) {
    const filter = packed[y * (stride + 1)];
    const row = packed.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1));
    for (let x = 0; x < stride; ++x) {
      const left = x >= 3 ? rgb[y * stride + x - 3] : 0;
      const up = y > 0 ? rgb[(y - 1) * stride + x] : 0;
      const upLeft = x >= 3 && y > 0 ? rgb[(y - 1) * stride + x - 3] : 0;
      let predicted = 0;
      if (filter === 1) predicted = left;
      else if (filter === 2) predicted = up;
      else if (filter === 3) predicted = (left + up) >> 1;
      else if (filter === 4) {
        const p = left + up - upLeft;
        const [a, b, c] = [Math.abs(p - left), Math.abs(p - up), Math.abs(p - upLeft)];
        predicted = a <= b && a <= c ? left : b <= c ? up : upLeft;
      } else if (filter !== 0) {
        throw new Error(`PNG filter ${filter}`);
      }
      rgb[y * stride + x] = (row[x] + predicted) & 0xff;
    }
  }
  return { width, height, rgb };
}

// The program's own frame K at width × height, drawn by brevandil-capture of the desktop build.
export function captureFrame(capture, frame, width, height) {
  const folder = mkdtempSync(path.join(os.tmpdir(), 'brevandil-frame-'));
  try {
    const file = path.join(folder, `frame-${frame}.png`);
    execFileSync(capture, ['--frame', String(frame), '--size', `${width}x${height}`, '--out', file],
                 { stdio: ['ignore', 'ignore', 'inherit'], timeout: WaitMs });
    return decodePng(readFileSync(file));
  } finally {
    rmSync(folder, { recursive: true, force: true });
  }
}

// Where two pictures of the same size first differ, or null when they are the same.
export function firstDifference(a, b) {
  if (a.width !== b.width || a.height !== b.height) return `${a.width}x${a.height} against ${b.width}x${b.height}`;
  const at = a.rgb.findIndex((value, i) => value !== b.rgb[i]);
  if (at < 0) return null;
  const pixel = Math.floor(at / 3);
  const rgb = picture => Array.from(picture.rgb.subarray(pixel * 3, pixel * 3 + 3)).join(',');
  const count = a.rgb.reduce((n, value, i) => n + (value !== b.rgb[i] ? 1 : 0), 0);
  return `${count} channel values differ, the first at (${pixel % a.width}, ${Math.floor(pixel / a.width)}): ` +
         `${rgb(a)} against ${rgb(b)}`;
}
