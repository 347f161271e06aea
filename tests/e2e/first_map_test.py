"""The program's window under a window manager is mapped at its final size: the frame that the manager
draws is known before the map, so the outer rectangle is the requested 800 x 600 from the first moment
it is seen, and the first frame does not wait for a resize that the manager has to carry out.

Seen from the root window through structure_watcher: the frame that the manager reparents the program's
window into keeps, from its map on, the size it was mapped at. Run under scripts/e2e-display.sh (openbox).
"""

import argparse
import sys

import brevandil_test as program
import x11_session as x


def frame_sizes(lines, client):
    """The size of the frame around that client window when it was mapped, and every size it took after."""
    frame, sizes, mapped_at, after = None, {}, None, []
    for words in (line.split() for line in lines):
        if words[0] == "reparent" and words[1] == client:
            frame = words[2]
        if words[0] in ("create", "configure"):
            size = (int(words[2]), int(words[3]))
            if frame is not None and words[1] == frame and mapped_at is not None:
                after.append(size)
            sizes[words[1]] = size
        if words[0] == "map" and frame is not None and words[1] == frame and mapped_at is None:
            mapped_at = sizes.get(frame)
    x.check(frame is not None, f"the window manager never framed window {client}")
    x.check(mapped_at is not None, f"the frame {frame} of window {client} was never mapped")
    return mapped_at, after


def mapped_at_final_size(path, watcher_path):
    watcher = x.Program([watcher_path])
    try:
        watcher.wait_line("watching")
        shown, window = program.start(path)
        try:
            x.wait_for("the outer rectangle 800x600 at (100, 100)",
                       lambda: x.outer_geometry(window) == (100, 100, 800, 600), timeout=5)
            client = str(int(window, 0))
            mapped_at, after = frame_sizes(watcher.output()[1:], client)
            resized = [size for size in after if size != mapped_at]
            x.check(not resized, f"the frame was mapped at {mapped_at[0]}x{mapped_at[1]} and then made "
                                 + ", ".join(f"{w}x{h}" for w, h in resized))
            x.check(mapped_at == (800, 600), f"the frame was mapped at {mapped_at[0]}x{mapped_at[1]}, not 800x600")
        finally:
            shown.stop()
    finally:
        watcher.stop()


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--program", required=True)
    parser.add_argument("--watcher", required=True)
    options = parser.parse_args()
    try:
        mapped_at_final_size(options.program, options.watcher)
    except x.Failure as failure:
        print(f"FAILED mapped-at-final-size: {failure}", file=sys.stderr)
        return 1
    print("passed mapped-at-final-size")
    return 0


if __name__ == "__main__":
    sys.exit(main())
