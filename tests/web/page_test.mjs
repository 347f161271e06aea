// The browser tier: the page in Debian's headless Chromium. The canvas must show the very pixels that the
// desktop build draws for the same frame and client size, follow the browser's window, rest while hidden,
// run long without growing, and end with exit code 0 when the page is left.
//
// Usage: node tests/web/page_test.mjs PAGE_FOLDER BREVANDIL_CAPTURE BREVANDIL_NUMBERS
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import path from 'node:path';
import { pathToFileURL } from 'node:url';
import { after, before, describe, test } from 'node:test';

import {
  WaitMs, awaitPresented, captureFrame, firstDifference, linesOfRun, openBrowser, openPage, presented, readCanvas,
} from './harness.mjs';

const [pageFolder, capture, numbers] = process.argv.slice(2);
if (!pageFolder || !capture || !numbers) {
  console.error('usage: page_test.mjs PAGE_FOLDER BREVANDIL_CAPTURE BREVANDIL_NUMBERS');
  process.exit(2);
}

const Yellow = [255, 255, 0];

async function assertShowsProgramFrame(page, label) {
  const shown = await readCanvas(page);
  const expected = captureFrame(capture, shown.frame, shown.width, shown.height);
  assert.equal(firstDifference(shown, expected), null, `${label}: frame ${shown.frame} at ${shown.width}x${shown.height}`);
  return shown.frame;
}

// The smallest rectangle around every pixel of that colour, in canvas pixels.
function boundsOf(picture, [r, g, b]) {
  let [left, top, right, bottom] = [Infinity, Infinity, -Infinity, -Infinity];
  for (let y = 0; y < picture.height; ++y) {
    for (let x = 0; x < picture.width; ++x) {
      const i = (y * picture.width + x) * 3;
      if (picture.rgb[i] !== r || picture.rgb[i + 1] !== g || picture.rgb[i + 2] !== b) continue;
      left = Math.min(left, x);
      right = Math.max(right, x);
      top = Math.min(top, y);
      bottom = Math.max(bottom, y);
    }
  }
  return { left, top, right, bottom };
}

// Where the cone and its rim fall in a client area of width × height for frame K, when the view spans 20
// world units across with square pixels, from the program's own figures (brevandil-numbers).
function expectedConeBounds(frame, width, height) {
  const figures = JSON.parse(execFileSync(numbers, ['--frame', String(frame), '--size', `${width}x${height}`]));
  const m = figures.world;
  const unitsPerPixel = 20 / width;
  let [left, top, right, bottom] = [Infinity, Infinity, -Infinity, -Infinity];
  for (const [x, y, z] of [...figures.rim, ...figures.cone]) {
    const wx = x * m[0] + y * m[4] + z * m[8] + m[12];
    const wy = x * m[1] + y * m[5] + z * m[9] + m[13];
    const px = width / 2 + wx / unitsPerPixel;
    const py = height / 2 - wy / unitsPerPixel;
    left = Math.min(left, px);
    right = Math.max(right, px);
    top = Math.min(top, py);
    bottom = Math.max(bottom, py);
  }
  return { left, top, right, bottom };
}

// Gives the page a viewport of width × height and waits until its canvas has that size and the program
// has presented `frames` more frames, drawn once the window heard of its new size.
async function resizeTo(page, width, height, frames) {
  await page.setViewport({ width, height });
  await page.waitForFunction((w, h) => Module.brevandilHost.canvas.width === w && Module.brevandilHost.canvas.height === h,
                             { timeout: WaitMs }, width, height);
  await awaitPresented(page, (await presented(page)) + frames);
}

let session;
before(async () => {
  session = await openBrowser(pageFolder, { fast: true });
});
after(async () => {
  if (session) await session.close();
});

describe('the page', () => {
  test('is titled by the program and its canvas is the client area: the viewport, in CSS pixels', async () => {
    const { page, problems } = await openPage(session, 800, 600);
    await awaitPresented(page, 0);
    assert.equal(await page.title(), 'Brevandil');
    const canvas = await page.evaluate(() => {
      const c = document.getElementById('canvas');
      return [c.width, c.height, c.clientWidth, c.clientHeight];
    });
    assert.deepEqual(canvas, [800, 600, 800, 600]);
    assert.deepEqual(problems, []);
    await page.close();
  });

  test('shows the program\'s own frames pixel for pixel, in CSS pixels on a HiDPI screen too', async () => {
    for (const [width, height, scale] of [[800, 600, 1], [784, 562, 1], [640, 480, 2]]) {
      const { page, problems } = await openPage(session, width, height, scale);
      const seen = new Set();
      for (const wait of [0, 30, 400]) {
        await awaitPresented(page, (await presented(page)) + wait);
        seen.add(await assertShowsProgramFrame(page, `${width}x${height} at ${scale} device pixels a pixel`));
      }
      assert.ok(seen.size >= 2, `frames ${[...seen]} are not several`);
      assert.deepEqual(problems, []);
      await page.close();
    }
  });

  test('follows the browser\'s window: a resize keeps the view 20 world units across', async () => {
    const { page, problems } = await openPage(session, 800, 600);
    await awaitPresented(page, 10);
    await resizeTo(page, 900, 900, 2);
    const shown = await readCanvas(page);
    const found = boundsOf(shown, Yellow);
    const expected = expectedConeBounds(shown.frame, 900, 900);
    // The back buffer keeps its 800 x 600 and is stretched over 900 x 900: a line may land a pixel
    // or so off where the figure's exact outline falls.
    for (const side of ['left', 'top', 'right', 'bottom']) {
      assert.ok(Math.abs(found[side] - expected[side]) <= 3,
                `frame ${shown.frame}: the cone's ${side} edge at ${found[side]}, expected ${expected[side].toFixed(1)}`);
    }
    // And back to the size it was made at, where the pixels are the program's own again.
    await resizeTo(page, 800, 600, 2);
    await assertShowsProgramFrame(page, 'after the resize');
    assert.deepEqual(problems, []);
    await page.close();
  });

  test('enlarged more than twice each way, it shows the program\'s frames point-sampled, pixel for pixel', async () => {
    const { page, problems } = await openPage(session, 800, 600);
    await awaitPresented(page, 10);
    // Of the same shape, so that the view is the one the program drew at 800 x 600, stretched 2.5 times.
    // The first frame at the new size goes in whole; the ones after it only where they changed.
    await resizeTo(page, 2000, 1500, 5);
    const shown = await readCanvas(page);
    const frame = captureFrame(capture, shown.frame, 800, 600);
    const expected = { width: shown.width, height: shown.height, rgb: Buffer.alloc(shown.rgb.length) };
    for (let y = 0; y < shown.height; ++y) {
      const sy = Math.floor(((2 * y + 1) * 600) / (2 * shown.height));
      for (let x = 0; x < shown.width; ++x) {
        const sx = Math.floor(((2 * x + 1) * 800) / (2 * shown.width));
        frame.rgb.copy(expected.rgb, (y * shown.width + x) * 3, (sy * 800 + sx) * 3, (sy * 800 + sx) * 3 + 3);
      }
    }
    assert.equal(firstDifference(shown, expected), null, `frame ${shown.frame} stretched over 2000x1500`);
    assert.deepEqual(problems, []);
    await page.close();
  });

  test('rests while hidden, and the picture comes back when shown', async () => {
    const { page, problems } = await openPage(session, 800, 600);
    await awaitPresented(page, 10);
    const cdp = await page.createCDPSession();
    const { windowId } = await cdp.send('Browser.getWindowForTarget');
    await cdp.send('Browser.setWindowBounds', { windowId, bounds: { windowState: 'minimized' } });
    await page.waitForFunction(() => document.visibilityState === 'hidden', { timeout: WaitMs, polling: 50 });
    const hiddenAt = await presented(page);
    // A busy program would never let the page answer; a resting one answers at once and draws nothing.
    for (let i = 0; i < 10; ++i) {
      await page.evaluate(() => new Promise(resolve => setTimeout(resolve, 50)));
    }
    assert.equal(await presented(page), hiddenAt, 'frames were drawn while the tab was hidden');
    await cdp.send('Browser.setWindowBounds', { windowId, bounds: { windowState: 'normal' } });
    await page.waitForFunction(() => document.visibilityState === 'visible', { timeout: WaitMs, polling: 50 });
    await awaitPresented(page, hiddenAt + 2);
    await assertShowsProgramFrame(page, 'shown again');
    await cdp.detach();
    assert.deepEqual(problems, []);
    await page.close();
  });

  test('after its canvas\'s context is lost and given back, shows the whole frame again', async () => {
    const { page, problems } = await openPage(session, 800, 600);
    await awaitPresented(page, 10);
    // A lost context leaves the canvas blank, and the browser says so with these two events. Here the
    // harness paints it over in a colour the program never draws and sends them, in one task between two
    // of the program's frames: any part the next frame leaves out shows.
    await page.evaluate(() => {
      const host = Module.brevandilHost;
      host.canvas.dispatchEvent(new Event('contextlost'));
      host.context.fillStyle = '#f0f';
      host.context.fillRect(0, 0, host.canvas.width, host.canvas.height);
      host.canvas.dispatchEvent(new Event('contextrestored'));
    });
    await awaitPresented(page, (await presented(page)) + 2);
    await assertShowsProgramFrame(page, 'with its context given back');
    assert.deepEqual(problems, []);
    await page.close();
  });

  test('runs 10,000 frames with WebAssembly memory and the JavaScript heap flat, and nothing on the console', async () => {
    const { page, problems } = await openPage(session, 800, 600);
    const cdp = await page.createCDPSession();
    const memory = async () => {
      await cdp.send('HeapProfiler.collectGarbage');
      const { usedSize } = await cdp.send('Runtime.getHeapUsage');
      return { wasm: await page.evaluate(() => HEAPU8.buffer.byteLength), heap: usedSize };
    };
    await awaitPresented(page, 1000);
    const early = await memory();
    await page.waitForFunction(() => Module.brevandilHost.presented >= 10000, { timeout: 10 * WaitMs, polling: 200 });
    const late = await memory();
    assert.equal(late.wasm, early.wasm, 'WebAssembly memory grew');
    assert.ok(late.heap - early.heap <= 1024 * 1024,
              `the JavaScript heap grew from ${early.heap} to ${late.heap} bytes`);
    await assertShowsProgramFrame(page, 'after 10,000 frames');
    await cdp.detach();
    assert.deepEqual(problems, []);
    await page.close();
  });

  test('left, it closes the window and the program ends with exit code 0 on the console', async () => {
    const { page, problems } = await openPage(session, 800, 600);
    await awaitPresented(page, 10);
    // Leave for another page of the same origin, which can read what the tab's console was told.
    await page.goto(new URL('brevandil.js', session.url).href);
    const console = await page.evaluate(() => sessionStorage.getItem('brevandil.console') || '');
    assert.match(console, /^brevandil: exit code 0$/m);
    assert.deepEqual(problems, []);
    await page.close();
  });

  test('says in one line why, where it cannot run or its program stops', async () => {
    for (const [take, line] of [
      [() => { delete window.WebAssembly; }, 'Brevandil cannot run here: this browser has no WebAssembly.'],
      [() => { HTMLCanvasElement.prototype.getContext = () => null; },
       'Brevandil cannot run here: this browser cannot draw on a canvas.'],
    ]) {
      const page = await session.browser.newPage();
      await page.evaluateOnNewDocument(take);
      await page.goto(session.url);
      await page.waitForSelector('#why', { timeout: WaitMs });
      assert.equal(await page.evaluate(() => document.body.innerText.trim()), line);
      await page.close();
    }
  });

  test('opened as a file, says in one line that it needs a web server and which, and fetches nothing', async () => {
    // As a downloaded page is opened with a double click: the browser fetches nothing for a file:// page.
    const page = await session.browser.newPage();
    const problems = [];
    page.on('console', message => {
      if (message.type() === 'error' || message.type() === 'warn') problems.push(`${message.type()}: ${message.text()}`);
    });
    page.on('pageerror', error => problems.push(`page error: ${error.message}`));
    page.on('requestfailed', request => problems.push(`request failed: ${request.url()}`));
    await page.goto(pathToFileURL(path.join(path.resolve(pageFolder), 'brevandil.html')).href);
    await page.waitForSelector('#why', { timeout: WaitMs });
    // Whatever else would have gone wrong has had its time to say so.
    await page.evaluate(() => new Promise(resolve => setTimeout(resolve, 1000)));
    assert.equal(await page.evaluate(() => document.body.innerText.trim()),
                 'Brevandil cannot run here: a page opened as a file cannot load its WebAssembly; ' +
                 'run `make web`, or serve this folder with any static web server, and open the page from there.');
    assert.deepEqual(problems, []);
    await page.close();
  });

  test('runs on a canvas laid out to nothing, as a program started minimised does', async () => {
    // The window's client area is empty: the device is made all the same, with a small back buffer, and
    // the loop goes on presenting.
    const page = await session.browser.newPage();
    await page.evaluateOnNewDocument(() => {
      document.addEventListener('DOMContentLoaded', () => { document.getElementById('canvas').style.height = '0'; });
    });
    await page.goto(session.url);
    await awaitPresented(page, 10);
    assert.equal(await page.$('#why'), null);
    await page.close();
  });
});

describe('the bench page', () => {
  test('times the device in the page on the program\'s own frames, and ends with exit code 0', async () => {
    // The bench checks the frames it timed against the program's, pixel for pixel, and ends with 1 when
    // they differ; linesOfRun asks for 0 and a quiet console.
    const lines = await linesOfRun(session, 'brevandil-bench.html', 'brevandil-bench', 784, 562);
    for (const name of ['frame_us', 'frame_cold_us', 'clear_us', 'lines_us', 'fill_us']) {
      assert.ok(lines.some(line => new RegExp(`^web_loop_${name}_784x562=\\d+\\.\\d+$`).test(line)),
                `no ${name} in:\n${lines.join('\n')}`);
    }
  });
});
