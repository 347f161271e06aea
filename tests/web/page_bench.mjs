// The page's speed in headless Chromium, printed as `name=value` lines for `make bench`. First the
// device's own speed in the browser's WebAssembly, from brevandil-bench.html (tools/bench), timed as
// `brevandil-bench --parts` times it natively: frames drawn one after another, warm, best of many rounds:
//   web_loop_frame_us_WxH       DrawFrame, as frame_us; also web_loop_{clear,figures,lines,fill}_us_WxH
// Then the program's page at the browser's own pace (one animation frame a display refresh):
//   web_frame_us_WxH            a frame's drawing in the page: from the loop's finding its queue empty to
//                               the window's taking the frame (the clear, the figures, the lines and the
//                               device's listing of what changed), between the browser's own work on
//                               each animation frame
//   web_present_us_WxH          the Present itself: the stretch into RGBA and the canvas's putImageData
//   web_fps_WxH                 frames the canvas showed a second
//   web_missed_frames_pct_WxH   the share of the browser's animation frames that showed no new frame
// Usage: node tests/web/page_bench.mjs PAGE_FOLDER [SECONDS]
import { awaitPresented, linesOfRun, openBrowser, openPage } from './harness.mjs';

const [pageFolder, secondsText = '5'] = process.argv.slice(2);
const seconds = Number(secondsText);
if (!pageFolder || !(seconds > 0)) {
  console.error('usage: page_bench.mjs PAGE_FOLDER [SECONDS]');
  process.exit(2);
}
const [width, height] = [784, 562];

const session = await openBrowser(pageFolder);
try {
  // A page's process may run on a slower processor of the machine for all its life (seen on a virtual
  // machine: every figure of a load half as slow again). Of three loads, the one with the fastest frame
  // counts, as the native figures are each the best of many rounds.
  let best = null;
  for (let load = 0; load < 3; ++load) {
    const figures = new Map();
    for (const line of await linesOfRun(session, 'brevandil-bench.html', 'brevandil-bench', width, height)) {
      const figure = line.match(/^(web_loop_\w+)=([\d.]+)$/);
      if (figure) figures.set(figure[1], figure[2]);
    }
    const frame = Number(figures.get(`web_loop_frame_us_${width}x${height}`));
    if (!(frame > 0)) throw new Error('brevandil-bench.html gave no frame figure');
    if (best === null || frame < Number(best.get(`web_loop_frame_us_${width}x${height}`))) best = figures;
  }
  for (const [name, value] of best) console.log(`${name}=${value}`);
  const { page, problems } = await openPage(session, width, height);
  await awaitPresented(page, 60);
  // Watched from an animation-frame loop of the harness's own: each of the browser's frames either shows
  // a new picture or misses.
  const figures = await page.evaluate(milliseconds => new Promise(resolve => {
    const host = Module.brevandilHost;
    const work = { ...host.work };
    const startFrames = host.presented;
    let last = host.presented;
    let ticks = 0;
    let missed = 0;
    const started = performance.now();
    const tick = now => {
      ticks++;
      if (host.presented === last) missed++;
      last = host.presented;
      if (now - started < milliseconds) {
        requestAnimationFrame(tick);
        return;
      }
      const elapsed = (performance.now() - started) / 1000;
      const frames = host.work.frames - work.frames;
      resolve({
        frameUs: (1000 * (host.work.drawMs - work.drawMs)) / frames,
        presentUs: (1000 * (host.work.presentMs - work.presentMs)) / frames,
        fps: (host.presented - startFrames) / elapsed,
        missedPct: (100 * missed) / ticks,
      });
    };
    requestAnimationFrame(tick);
  }), seconds * 1000);
  if (problems.length > 0) throw new Error(`the page complained: ${problems.join('; ')}`);
  const size = `${width}x${height}`;
  console.log(`web_frame_us_${size}=${figures.frameUs.toFixed(1)}`);
  console.log(`web_present_us_${size}=${figures.presentUs.toFixed(1)}`);
  console.log(`web_fps_${size}=${figures.fps.toFixed(1)}`);
  console.log(`web_missed_frames_pct_${size}=${figures.missedPct.toFixed(1)}`);
} finally {
  await session.close();
}
