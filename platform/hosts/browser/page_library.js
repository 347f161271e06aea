// The page host's half in the page's own language: the canvas, the page's title and events, the frames it
// shows, and the waits that give the browser its turn. page_library.h declares these for the C++ half.
//
// Their state lives in Module.brevandilHost; a harness may read `presented` (how many frames the program
// has presented, shown or not: the n-th is frame n - 1), `shownFrame` (which of them the canvas shows) and
// `exitCode`; nothing the program does depends on them. The three waits (await_frame, await_page_event,
// await_time) unwind the program through ASYNCIFY and are listed as its imports.

mergeInto(LibraryManager.library, {
  // Takes the page's canvas and its 2D context, sets the cursor, and listens once for the page's events;
  // 0 when the page has no canvas to draw on.
  brevandil_attach_canvas: function(cursor) {
    const canvas = document.getElementById('canvas');
    const context = canvas && canvas.getContext ? canvas.getContext('2d', {alpha: false}) : null;
    if (!context) return 0;
    const host = Module.brevandilHost = Module.brevandilHost || {};
    host.canvas = canvas;
    host.context = context;
    host.image = null;
    host.presented = host.presented || 0;
    host.events = host.events || 0;
    host.canvasLosses = host.canvasLosses || 0;
    host.leaving = host.leaving || false;
    host.work = {frames: 0, drawMs: 0, presentMs: 0};
    canvas.style.cursor = UTF8ToString(cursor);
    if (!host.listening) {
      host.listening = true;
      host.wake = null;
      const noted = () => {
        host.events++;
        const wake = host.wake;
        host.wake = null;
        if (wake) wake();
      };
      window.addEventListener('resize', noted);
      // A lost 2D context blanks the canvas, and a restored one starts blank: the next frame goes whole.
      for (const event of ['contextlost', 'contextrestored']) canvas.addEventListener(event, () => host.canvasLosses++);
      document.addEventListener('visibilitychange', noted);
      if (typeof ResizeObserver === 'function') new ResizeObserver(noted).observe(canvas);
      // Leaving the page closes the window: the program runs on to its end here and now, as the page will
      // not call it again.
      window.addEventListener('pagehide', () => {
        host.leaving = true;
        noted();
      });
    }
    return 1;
  },

  brevandil_detach_canvas: function() {
    const host = Module.brevandilHost;
    if (host) host.canvas = host.context = host.image = null;
  },

  brevandil_show_canvas: function(shown) {
    const host = Module.brevandilHost;
    if (host && host.canvas) host.canvas.style.visibility = shown ? 'visible' : 'hidden';
  },

  brevandil_set_title: function(title) {
    document.title = UTF8ToString(title);
  },

  brevandil_canvas_width: function() {
    const host = Module.brevandilHost;
    return host && host.canvas ? host.canvas.clientWidth : 0;
  },

  brevandil_canvas_height: function() {
    const host = Module.brevandilHost;
    return host && host.canvas ? host.canvas.clientHeight : 0;
  },

  brevandil_page_hidden: function() {
    return document.visibilityState === 'hidden' ? 1 : 0;
  },

  brevandil_page_leaving: function() {
    const host = Module.brevandilHost;
    return host && host.leaving ? 1 : 0;
  },

  brevandil_canvas_losses: function() {
    const host = Module.brevandilHost;
    return host ? host.canvasLosses : 0;
  },

  brevandil_page_events: function() {
    const host = Module.brevandilHost;
    return host ? host.events : 0;
  },

  // RGBA rows, width × height, at `pixels`: the canvas's backing store takes that size and shows them, all
  // of them (`count` 0), only the `count` rectangles (x, y, width, height each) at `areas`, or none (`count`
  // below 0: the canvas shows them already). For a frame (not the class background) the figures of its
  // drawing and presenting are kept.
  brevandil_show_frame: function(pixels, width, height, areas, count, frame) {
    const host = Module.brevandilHost;
    if (!host || !host.canvas) return;
    const canvas = host.canvas;
    if (canvas.width !== width) canvas.width = width;
    if (canvas.height !== height) canvas.height = height;
    const bytes = width * height * 4;
    let image = host.image;
    // The picture is read where the program left it; a grown memory or another buffer makes a new view.
    if (!image || image.width !== width || image.height !== height || host.imagePixels !== pixels ||
        image.data.buffer !== HEAPU8.buffer) {
      image = host.image = new ImageData(new Uint8ClampedArray(HEAPU8.buffer, pixels, bytes), width, height);
      host.imagePixels = pixels;
    }
    if (count === 0) {
      host.context.putImageData(image, 0, 0);
    } else if (count > 0) {
      const area = HEAP32.subarray(areas >> 2, (areas >> 2) + 4 * count);
      for (let i = 0; i < 4 * count; i += 4) {
        host.context.putImageData(image, 0, 0, area[i], area[i + 1], area[i + 2], area[i + 3]);
      }
    }
    if (!frame) return;
    host.shownFrame = host.presented;
    const finished = performance.now();
    host.work.frames++;
    host.work.drawMs += host.presentingAt - host.drawingFrom;
    host.work.presentMs += finished - host.presentingAt;
  },

  // When the loop found its queue empty: the drawing of a frame begins.
  brevandil_note_queue_empty: function() {
    const host = Module.brevandilHost;
    if (host) host.drawingFrom = performance.now();
  },

  // When the program's frame reached Present: its drawing is done, the presenting begins.
  brevandil_note_presenting: function() {
    const host = Module.brevandilHost;
    if (host) host.presentingAt = performance.now();
  },

  // One more frame presented, whether or not the canvas shows it (a hidden tab shows nothing).
  brevandil_note_presented: function() {
    const host = Module.brevandilHost;
    if (host) host.presented++;
  },

  // Gives the browser its turn until its next animation frame, or until something happens on the page.
  brevandil_await_frame: function() {
    Asyncify.handleSleep(wakeUp => {
      const host = Module.brevandilHost;
      if (!host || host.leaving) return wakeUp();
      let frame = 0;
      const woken = () => {
        host.wake = null;
        cancelAnimationFrame(frame);
        wakeUp();
      };
      host.wake = woken;
      frame = requestAnimationFrame(woken);
    });
  },

  // Gives the browser its turn until something happens on the page.
  brevandil_await_page_event: function() {
    Asyncify.handleSleep(wakeUp => {
      const host = Module.brevandilHost;
      if (!host || host.leaving) return wakeUp();
      host.wake = wakeUp;
    });
  },

  // Gives the browser its turn for that long. The page's events do not cut it short, except its leaving:
  // no timer runs after that.
  brevandil_await_time: function(milliseconds) {
    Asyncify.handleSleep(wakeUp => {
      const host = Module.brevandilHost;
      if (host && host.leaving) return wakeUp();
      let timer = 0;
      const woken = () => {
        if (host) host.wake = null;
        clearTimeout(timer);
        wakeUp();
      };
      const onPageEvent = () => {
        if (host.leaving) woken();
        else host.wake = onPageEvent;
      };
      if (host) host.wake = onPageEvent;
      timer = setTimeout(woken, milliseconds);
    });
  },

  // The program's exit code, on the console and for a harness. A program that ends while its page is still
  // open leaves a line there rather than a blank page.
  brevandil_report_exit: function(code) {
    const host = Module.brevandilHost = Module.brevandilHost || {};
    host.exitCode = code;
    console.log('brevandil: exit code ' + code);
    if (!host.leaving && typeof brevandilEnded === 'function') brevandilEnded(code);
  },
});
