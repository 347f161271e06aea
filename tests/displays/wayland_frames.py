"""What a Wayland client sent its compositor, read from libwayland's own log of it (WAYLAND_DEBUG=client on
the client's stderr): the frames it committed, those that went out with the frame callback of the one
before still outstanding, sooner than a tenth of a second after it (the longest the program waits for one),
and the damage each commit of any of its surfaces carried.

A frame is a commit with a buffer attached, on the surface that has the most of them (the window's, not its
decorations'); its frame callback is one asked for between the attach and the commit. What a toolkit asks
for on the side (a callback of its own, with no buffer) is not one.
"""

import os
import re
import subprocess

import x11_session as x

CALLBACK_WAIT_S = 0.1
# Beyond this after a change of the keyboard's focus, the toplevel's decoration has been redrawn and shown.
FOCUS_SETTLING_S = 1.0
LINE = re.compile(r"\[\s*(\d+\.\d+)\]\s+(-> )?\s*(\w+)@(\d+)\.(\w+)\((.*)\)\s*$")


class Frames:
    def __init__(self, log_text):
        wrap = 2 ** 32 / 1e6  # the log's stamps are microseconds in 32 bits, shown as milliseconds
        last = None
        messages = []
        for line in log_text.splitlines():
            match = LINE.match(line)
            if not match:
                continue
            stamp, request, interface, object_id, message, arguments = match.groups()
            seconds = float(stamp) / 1000
            while last is not None and seconds < last - wrap / 2:
                seconds += wrap
            last = seconds
            messages.append((seconds, bool(request), interface, object_id, message, arguments))
        counts = {}
        for _, request, interface, object_id, message, arguments in messages:
            if request and interface == "wl_surface" and message == "attach" and not arguments.startswith("nil"):
                counts[object_id] = counts.get(object_id, 0) + 1
        surface = max(counts, key=counts.get) if counts else None
        self.times = []           # when each frame was committed, in the log's seconds
        self.early = []           # the times of frames committed while the callback before was outstanding
        self.answered = []        # when each frame callback of a frame was answered
        self.damaged = []         # (time, surface, [(x, y, width, height), ...]) for each commit of any surface
        self.frame_size = None    # the size of the buffers of the frames, in buffer pixels
        outstanding = set()       # ids of the frame callbacks of frames, not yet answered
        attached = False
        callback = None
        self.commits = []         # (time, surface) for each commit of any surface
        self.toplevel = None      # the surface that has the xdg_surface role: SDL's
        self.synchronised = {}    # the sub-surfaces of the toplevel still synchronised: surface id: sub-surface id
        self.focus_lost = []      # when the keyboard's focus left the toplevel
        self.focus_changed = []   # when it came to the toplevel or left it
        subsurfaces = {}          # sub-surface id: its surface
        sizes = {}                # buffer id: (width, height)
        pending = {}              # surface id: the damage asked for since its last commit
        for seconds, request, interface, object_id, message, arguments in messages:
            if request and interface == "wl_shm_pool" and message == "create_buffer":
                made = re.match(r"new id wl_buffer@(\d+), -?\d+, (\d+), (\d+),", arguments)
                if made:
                    sizes[made.group(1)] = (int(made.group(2)), int(made.group(3)))
            if request and interface == "wl_surface" and message in ("damage", "damage_buffer"):
                pending.setdefault(object_id, []).append(tuple(int(v) for v in arguments.split(",")))
            elif request and interface == "wl_surface" and message == "commit":
                self.damaged.append((seconds, object_id, pending.pop(object_id, [])))
                self.commits.append((seconds, object_id))
            if request and interface == "xdg_wm_base" and message == "get_xdg_surface":
                self.toplevel = re.search(r"wl_surface@(\d+)", arguments).group(1)
            elif request and interface == "wl_subcompositor" and message == "get_subsurface":
                made = re.match(r"new id wl_subsurface@(\d+), wl_surface@(\d+), wl_surface@(\d+)", arguments)
                if made and made.group(3) == self.toplevel:
                    subsurfaces[made.group(1)] = made.group(2)
                    self.synchronised[made.group(2)] = made.group(1)
            elif request and interface == "wl_subsurface" and message in ("set_desync", "set_sync") and \
                    object_id in subsurfaces:
                if message == "set_desync":
                    self.synchronised.pop(subsurfaces[object_id], None)
                else:
                    self.synchronised[subsurfaces[object_id]] = object_id
            elif not request and interface == "wl_keyboard" and message in ("enter", "leave") and \
                    re.search(rf"wl_surface@{self.toplevel}\b", arguments):
                self.focus_changed.append(seconds)
                if message == "leave":
                    self.focus_lost.append(seconds)
            if request and interface == "wl_surface" and object_id == surface and message == "attach" and \
                    not arguments.startswith("nil"):
                attached_buffer = re.search(r"wl_buffer@(\d+)", arguments)
                if attached_buffer and attached_buffer.group(1) in sizes:
                    self.frame_size = sizes[attached_buffer.group(1)]
            if request and interface == "wl_surface" and object_id == surface:
                if message == "attach":
                    attached, callback = not arguments.startswith("nil"), None
                elif message == "frame" and attached:
                    callback = re.search(r"wl_callback@(\d+)", arguments).group(1)
                elif message == "commit" and attached:
                    if outstanding and self.times and seconds - self.times[-1] < CALLBACK_WAIT_S:
                        self.early.append(seconds)
                    if outstanding and self.times and seconds - self.times[-1] >= CALLBACK_WAIT_S:
                        outstanding.clear()  # given up on
                    if callback is not None:
                        outstanding.add(callback)
                    self.times.append(seconds)
                    attached, callback = False, None
            elif not request and interface == "wl_callback" and message == "done" and object_id in outstanding:
                outstanding.discard(object_id)
                self.answered.append(seconds)

    def rate(self, after):
        """Frames a second from `after` seconds past the first frame to the last frame."""
        x.check(self.times, "no frame was committed")
        within = [t for t in self.times if t >= self.times[0] + after]
        x.check(len(within) >= 2, f"{len(within)} frames after the first {after} s")
        return (len(within) - 1) / (within[-1] - within[0])

    def whole_window_damage(self, seconds):
        """From `seconds` past the first frame and the last change of focus (which has the decoration redrawn
        and SDL's surface committed): the frames, and the commits on any surface whose damage covers the
        window (a rectangle as large as the frames' buffers each way), as (time, surface)."""
        x.check(self.times and self.frame_size, "no frame was committed")
        start = max([self.times[0]] + [t + FOCUS_SETTLING_S for t in self.focus_changed[-1:]]) + seconds
        width, height = self.frame_size
        return [t for t in self.times if t >= start], [
            (t, surface) for t, surface, areas in self.damaged
            if t >= start and any(w >= width and h >= height for _, _, w, h in areas)]

    def unshown_after_focus_lost(self):
        """Whether, since the focus last left the toplevel, a synchronised sub-surface of it (a decoration) was
        committed, and which of those commits no commit of the toplevel followed (a synchronised sub-surface's
        commit shows only with its parent's): None before any such commit, else a list of (time, surface)."""
        if not self.focus_lost:
            return None
        since = self.focus_lost[-1]
        drawn = [(t, surface) for t, surface in self.commits if t >= since and surface in self.synchronised]
        if not drawn:
            return None
        last_toplevel = max((t for t, surface in self.commits if surface == self.toplevel), default=0)
        return [(t, surface) for t, surface in drawn if t > last_toplevel]

    def after(self, seconds):
        """From `seconds` past the first frame: the frames, those of them committed early, and the frame
        callbacks answered."""
        start = self.times[0] + seconds if self.times else 0
        return tuple([t for t in times if t >= start] for times in (self.times, self.early, self.answered))


class Client:
    """A Wayland client run with libwayland's log of its requests and events in a file, until stopped."""

    def __init__(self, args, environment, folder, name):
        self.log_path = os.path.join(folder, f"{name}.wayland-log")
        self.log = open(self.log_path, "w")
        self.process = subprocess.Popen(args, env=dict(environment, WAYLAND_DEBUG="client"), stdin=subprocess.DEVNULL,
                                        stdout=subprocess.DEVNULL, stderr=self.log)

    def running(self):
        return self.process.poll() is None

    def heard(self):
        """What the client sent and heard so far."""
        self.log.flush()
        with open(self.log_path) as log:
            return Frames(log.read())

    def stop(self):
        """Ends the client (if it still runs) and returns what it sent and heard."""
        if self.process.poll() is None:
            self.process.kill()
        self.process.wait(timeout=10)
        self.log.close()
        with open(self.log_path) as log:
            return Frames(log.read())
