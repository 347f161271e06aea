"""The program on every kind of display, as a process: X screens of each depth, a window destroyed by another
client, a lost X server, a server that wants a cookie, a second screen, an output without a mode, and
Wayland under weston. On each the picture is right (the same checks as the
end-to-end tests), or the program ends with exit code 1 and one line on stderr, named after the executable.

Run under scripts/e2e-display.sh (its --depth gives the screen's depth); the Wayland cases start their own
weston with weston_session.py.
"""

import argparse
import contextlib
import os
import re
import signal
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "e2e"))

import brevandil_test as program  # noqa: E402
import wayland_frames  # noqa: E402
import weston_session  # noqa: E402
import x11_session as x  # noqa: E402

RUN_LIMIT_S = 30.0
# How long the frames' pace is watched under weston, and how much of it at the start is left out (the window
# being made, shown and decorated).
PACE_WATCH_S = 9.0
PACE_SETTLING_S = 2.0
# Past a hundred frames at weston's pace, so that a failure after them has come.
FALLBACK_SETTLING_S = 3.0
LOST_DISPLAY = r"{name}: lost the connection to the display :\d+"


@contextlib.contextmanager
def environment_of(changes):
    """os.environ with those changes (None removes a variable) while a program is started."""
    saved = dict(os.environ)
    for key, value in changes.items():
        if value is None:
            os.environ.pop(key, None)
        else:
            os.environ[key] = value
    try:
        yield
    finally:
        os.environ.clear()
        os.environ.update(saved)


def one_line_failure(args, environment, pattern):
    """Runs a program to its end: exit code 1, nothing on stdout, one line on stderr matching pattern."""
    try:
        done = subprocess.run(args, env=environment, capture_output=True, text=True, timeout=RUN_LIMIT_S,
                              stdin=subprocess.DEVNULL)
    except subprocess.TimeoutExpired:
        raise x.Failure(f"{args[0]} was still running after {RUN_LIMIT_S} s")
    lines = done.stderr.splitlines()
    x.check(done.returncode == 1, f"{os.path.basename(args[0])}: exit code {done.returncode}, stderr {done.stderr!r}")
    x.check(len(lines) == 1 and re.fullmatch(pattern, lines[0]), f"stderr {done.stderr!r}, not one line like {pattern!r}")
    x.check(done.stdout == "", f"stdout {done.stdout!r}")
    print(f"{os.path.basename(args[0])}: exit code 1 with {lines[0]!r}")


def ended_with_one_line(shown, pattern):
    code = shown.wait_exit(timeout=RUN_LIMIT_S)
    errors = shown.stop()
    lines = errors.splitlines()
    x.check(code == 1, f"exit code {code}, stderr {errors!r}")
    x.check(len(lines) == 1 and re.fullmatch(pattern, lines[0]), f"stderr {errors!r}, not one line like {pattern!r}")
    print(f"exit code 1 with {lines[0]!r}")


def ended_cleanly(shown):
    code = shown.wait_exit(timeout=RUN_LIMIT_S)
    errors = shown.stop()
    x.check(code == 0, f"exit code {code}, stderr {errors!r}")
    x.check(errors == "", f"stderr: {errors!r}")


def screen_shows_the_picture(options):
    """On this screen's depth the picture is right, and closing ends the program with 0 and nothing said."""
    shown, window = program.start(options.program)
    try:
        program.wait_for_frame(window, program.first_projection)
        x.close_by_window_manager(window)
        ended_cleanly(shown)
    finally:
        shown.stop()


def screen_without_a_visual(options):
    """An 8-bit PseudoColor screen offers nothing SDL can draw the picture into: one line from each program."""
    cause = r"cannot open a window: the screen of display :\d+ offers no visual that can show the picture " \
            r"\(its own is 8-bit PseudoColor\)"
    one_line_failure([options.program], dict(os.environ), "brevandil: " + cause)
    one_line_failure([options.bench, "--loop", "1"], dict(os.environ), "brevandil-bench: " + cause)


def destroyed_by_another_client(options):
    """XDestroyWindow from outside: the window's end goes through WM_DESTROY and the quit message."""
    shown, window = program.start(options.program)
    try:
        program.wait_for_frame(window, program.first_projection)
        x.tool("xdotool", "windowclose", window)
        ended_cleanly(shown)
    finally:
        shown.stop()
    probe = x.Program([options.probe])
    try:
        probe.wait_line("shown")
        window = x.find_window("WindowClass1", "Brevandil probe \u2713")
        seen = len(probe.output())
        x.tool("xdotool", "windowclose", window)
        probe.wait_line("WM_DESTROY", after=seen)
        probe.wait_line("quit", after=seen)
        ended_cleanly(probe)
        x.check("WM_CLOSE" not in probe.output()[seen:], f"the probe heard {probe.output()[seen:]}: not a close")
    finally:
        probe.stop()


def connection_killed(options):
    """xdotool windowkill (XKillClient) cuts the program's connection to the X server."""
    shown, window = program.start(options.program)
    try:
        program.wait_for_frame(window, program.first_projection)
        x.tool("xdotool", "windowkill", window)
        ended_with_one_line(shown, LOST_DISPLAY.format(name="brevandil"))
    finally:
        shown.stop()


def server_killed(options):
    """The X server ends under the running program (this case ends the test's own server)."""
    shown, window = program.start(options.program)
    try:
        program.wait_for_frame(window, program.first_projection)
        os.kill(int(os.environ["BREVANDIL_X_SERVER_PID"]), signal.SIGTERM)
        ended_with_one_line(shown, LOST_DISPLAY.format(name="brevandil"))
    finally:
        shown.stop()


def client_area_on(picture):
    """(x, y, width, height) of the program's client area on weston's output: the rectangle of rows that are
    mostly pure black (the frame's background). A stray black pixel of the decoration's edge is not one."""
    black = bytes(3)
    stride = picture.width * 3

    def black_columns(row, left=0, right=None):
        line = picture.data[row * stride:(row + 1) * stride]
        right = picture.width - 1 if right is None else right
        return [c for c in range(left, right + 1) if line[c * 3:c * 3 + 3] == black]

    counts = [len(black_columns(row)) for row in range(picture.height)]
    x.check(max(counts) >= 200, "no black client area on weston's output: the window is not there")
    middle = counts.index(max(counts))
    columns = black_columns(middle)
    left, right = columns[0], columns[-1]
    rows = [row for row in range(picture.height) if 2 * len(black_columns(row, left, right)) >= right - left + 1]
    top, bottom = rows[0], rows[-1]
    x.check(rows == list(range(top, bottom + 1)), f"the black rows {top}..{bottom} are broken: not one window")
    return left, top, right - left + 1, bottom - top + 1


def wayland_nested(options):
    """Under weston nested in the X display: the window has a frame with the title and a close box, shows the
    right picture, and a click on its close box ends the program with 0 and nothing said."""
    with weston_session.Weston("x11") as weston:
        output = weston_session.output_window()
        ox, oy, output_width, output_height = x.client_geometry(output)
        with environment_of(weston.environment(DISPLAY=None)):
            shown = x.Program([options.program])
        try:
            found = {}

            def framed_picture():
                screen = x.client_picture(output)
                left, top, width, height = client_area_on(screen)
                found.update(left=left, top=top, width=width, height=height, screen=screen)
                client = screen.crop(left, top, width, height)
                return program.check_frame(client, program.View(width, height, 20.0 * 600 / 800))
            park_pointer(output)
            # The decoration is drawn on its own, after the client area may already show: wait for both.
            def framed_and_titled():
                framed_picture()
                check_title_bar(found)
                return True
            x.wait_for("a correct frame under weston, with its title bar", framed_and_titled, timeout=60, interval=0.2)
            x.check(shown.running(), "the program ended on its own")
            x.tool("xdotool", "mousemove", "--sync", str(ox + found["left"] + found["width"] - 16),
                   str(oy + found["top"] - 12))
            x.tool("xdotool", "click", "1")
            ended_cleanly(shown)
        finally:
            shown.stop()


def park_pointer(output):
    """Once the window shows on weston's output, puts weston's pointer, which it draws over whatever is under
    it, in the output's corner farthest from the window."""
    ox, oy, output_width, output_height = x.client_geometry(output)
    left, top, width, height = x.wait_for("the window on weston's output",
                                          lambda: client_area_on(x.client_picture(output)), timeout=60)
    corner_x = 4 if left + width / 2 > output_width / 2 else output_width - 4
    corner_y = 4 if top + height / 2 > output_height / 2 else output_height - 4
    # Weston's x11 backend follows the pointer from the moment it enters the output window; one that was
    # inside already when the window appeared moves nothing there. So: out, then in.
    enter_output(ox, oy, output_width, output_height)
    x.tool("xdotool", "mousemove", "--sync", str(ox + corner_x), str(oy + corner_y))


def right_and_turning(output, count=2):
    """Waits until weston's output has shown the program's picture right in `count` different frames."""
    pictures = set()

    def seen():
        screen = x.client_picture(output)
        left, top, width, height = client_area_on(screen)
        client = screen.crop(left, top, width, height)
        program.check_frame(client, program.View(width, height, 20.0 * 600 / 800))
        pictures.add(bytes(client.data))
        return len(pictures) >= count
    x.wait_for(f"{count} right frames on weston's output", seen, timeout=60, interval=0.2)


def enter_output(ox, oy, width, height):
    """Moves the pointer off weston's output window and back onto it, so that weston sees it enter."""
    screen_width, screen_height = (int(v) for v in x.tool("xdotool", "getdisplaygeometry").split())
    x.check(screen_width > ox + width or screen_height > oy + height, "no room on the X screen beside weston's output")
    x.tool("xdotool", "mousemove", "--sync", str(min(screen_width - 1, ox + width + 10)),
           str(min(screen_height - 1, oy + height + 10)))
    x.tool("xdotool", "mousemove", "--sync", str(ox + width // 2), str(oy + height // 2))


def wayland_compositor_ends(options):
    """The compositor ends under the running program: one line, exit code 1."""
    with weston_session.Weston("x11") as weston:
        output = weston_session.output_window()
        with environment_of(weston.environment(DISPLAY=None)):
            shown = x.Program([options.program])
        try:
            x.wait_for("the window on weston's output", lambda: client_area_on(x.client_picture(output)), timeout=60)
            weston.stop()
            ended_with_one_line(shown, r"brevandil: lost the connection to the Wayland display brevandil-test")
        finally:
            shown.stop()


def wayland_frame_pace(options):
    """Under weston, beside weston's own shared-memory client: the program sends a frame only once the frame
    callback of the one before is answered, one a repaint of the compositor, and its steady frames have the
    compositor repaint only what changed: no commit of any of its surfaces (SDL's and the decoration's too)
    marks the whole window damaged. The two rates are printed: how close they come is the bench's goal, as a
    busy machine moves them apart."""
    with weston_session.Weston("x11") as weston, tempfile.TemporaryDirectory(prefix="brevandil-frames-") as folder:
        weston_session.output_window()
        environment = weston.environment(DISPLAY=None)
        ours = wayland_frames.Client([options.program], environment, folder, "brevandil")
        peer = wayland_frames.Client(["weston-simple-shm"], environment, folder, "weston-simple-shm")
        try:
            time.sleep(PACE_WATCH_S)
            x.check(ours.running(), "the program ended on its own")
            x.check(peer.running(), "weston-simple-shm ended on its own")
        finally:
            shown = ours.stop()
            reference = peer.stop()
        frames, early, answered = shown.after(PACE_SETTLING_S)
        x.check(not early, f"{len(early)} of {len(frames)} frames went out with the frame callback before still "
                           f"outstanding")
        x.check(len(frames) <= len(answered) + 1, f"{len(frames)} frames for {len(answered)} frame callbacks answered")
        steady, whole = shown.whole_window_damage(PACE_SETTLING_S)
        x.check(len(steady) >= 100, f"only {len(steady)} steady frames, after the focus changed at "
                                    f"{shown.focus_changed}")
        x.check(not whole, f"{len(whole)} commits in {len(steady)} steady frames damaged the whole window, the "
                           f"first on wl_surface@{whole[0][1] if whole else ''}")
        rate = shown.rate(PACE_SETTLING_S)
        reference_rate = reference.rate(PACE_SETTLING_S)
        print(f"{rate:.2f} frames a second, weston-simple-shm {reference_rate:.2f}")


def wayland_decoration_follows_focus(options):
    """Under weston, the focus going over to another client's window: libdecor redraws the decoration, in
    synchronised sub-surfaces of SDL's surface, and SDL's surface is committed after that, so that the redrawn
    decoration shows (our frames, on a desynchronised sub-surface of their own, commit SDL's surface no more)."""
    with weston_session.Weston("x11") as weston, tempfile.TemporaryDirectory(prefix="brevandil-frames-") as folder:
        weston_session.output_window()
        environment = weston.environment(DISPLAY=None)
        ours = wayland_frames.Client([options.program], environment, folder, "brevandil")
        peer = None
        try:
            x.wait_for("the program's first frames", lambda: len(ours.heard().times) >= 10, timeout=60, interval=0.2)
            peer = wayland_frames.Client(["weston-simple-shm"], environment, folder, "weston-simple-shm")

            def decoration_shown():
                x.check(ours.running(), "the program ended on its own")
                unshown = ours.heard().unshown_after_focus_lost()
                return unshown is not None and not unshown
            try:
                x.wait_for("the decoration redrawn at the focus's leaving to be committed with SDL's surface",
                           decoration_shown, timeout=30, interval=0.2)
            except x.Failure as failure:
                heard = ours.heard()
                raise x.Failure(f"{failure}: the focus left at {heard.focus_lost}, decoration commits unshown "
                                f"{heard.unshown_after_focus_lost()}")
        finally:
            ours.stop()
            if peer is not None:
                peer.stop()


def wayland_buffers_fail(options):
    """Our buffers failing under weston, at the first frame and after a hundred: the window goes over to SDL's
    surface without a word, and weston's output shows the right picture, turning, from then on."""
    for plan in ("WaylandBuffers:0", "WaylandBuffers:100:1"):
        with weston_session.Weston("x11") as weston:
            output = weston_session.output_window()
            with environment_of(weston.environment(DISPLAY=None, BREVANDIL_LAYER_FAULTS=plan)):
                shown = x.Program([options.program_with_faults])
            try:
                park_pointer(output)
                time.sleep(FALLBACK_SETTLING_S)
                right_and_turning(output)
                x.check(shown.running(), "the program ended on its own")
            finally:
                errors = shown.stop()
            x.check(errors == "", f"{plan}: stderr {errors!r}")
            print(f"{plan}: the right picture, turning, and nothing said")


def wayland_compositor_stops(options):
    """Weston stopped (SIGSTOP), as a compositor answers no frame callbacks for a surface it does not show: the
    probe's loop keeps turning, each frame's wait for the callback bounded, and turns on at weston's pace once
    weston goes on."""
    with weston_session.Weston("x11") as weston:
        weston_session.output_window()
        with environment_of(weston.environment(DISPLAY=None)):
            probe = x.Program([options.probe, "--say-frames"])
        try:
            def frames_after(seen):
                def said():
                    lines = [line for line in probe.output()[seen:] if line.startswith("frames ")]
                    return lines[-1] if len(lines) >= 3 else None
                return said
            x.wait_for("the probe's first frames", frames_after(0), timeout=60)
            os.kill(weston.process.pid, signal.SIGSTOP)
            try:
                x.wait_for("30 frames with weston stopped", frames_after(len(probe.output())), timeout=60)
            finally:
                os.kill(weston.process.pid, signal.SIGCONT)
            x.wait_for("30 frames once weston goes on", frames_after(len(probe.output())), timeout=60)
            x.check(probe.running(), "the probe ended on its own")
        finally:
            errors = probe.stop()
        x.check(errors == "", f"stderr {errors!r}")


def wayland_scale_2(options):
    """On an output of scale 2: the window's buffers are at its size in buffer pixels, twice its size each
    way, and weston's output shows the right picture there, turning."""
    with weston_session.Weston("x11", scale=2) as weston:
        output = weston_session.output_window()
        with environment_of(weston.environment(DISPLAY=None)):
            shown = x.Program([options.program])
        try:
            park_pointer(output)
            right_and_turning(output)
            left, top, width, height = client_area_on(x.client_picture(output))
            x.check((width, height) == (1600, 1200), f"the window is {width}x{height} on the output, not 1600x1200")
            x.check(shown.running(), "the program ended on its own")
        finally:
            errors = shown.stop()
        x.check(errors == "", f"stderr {errors!r}")


def wayland_picture_history(options):
    """The picture-history test under weston: after every present, our buffer that the compositor was given
    last holds the frame, pixel for pixel, across resizes, hides and exposes. (libdecor is left out: SDL 2.26
    crashes inside it when a hidden window is resized.)"""
    with weston_session.Weston("x11") as weston:
        weston_session.output_window()
        environment = weston.environment(DISPLAY=None, SDL_VIDEO_WAYLAND_ALLOW_LIBDECOR="0")
        try:
            done = subprocess.run([options.picture_history], env=environment, capture_output=True, text=True,
                                  timeout=RUN_LIMIT_S * 3, stdin=subprocess.DEVNULL)
        except subprocess.TimeoutExpired:
            raise x.Failure(f"the picture histories were still running after {RUN_LIMIT_S * 3} s")
        x.check(done.returncode == 0, f"the picture histories failed under weston:\n{done.stdout[-3000:]}{done.stderr}")


def process_state(pid):
    """The process's state letter (R running, S sleeping, T stopped, ...) and its processor time in ticks."""
    with open(f"/proc/{pid}/stat") as stat:
        fields = stat.read().rsplit(")", 1)[1].split()
    return fields[0], int(fields[11]) + int(fields[12])


def wayland_compositor_ends_while_shown(options):
    """The compositor ends while the window is being shown: SDL waits there for the compositor's first
    configure. The program (its test build) stops itself as it is about to show the window; weston is
    frozen, the program let go into the show, where it waits on the frozen compositor, and weston killed.
    One line, exit code 1: not a wait for ever, nor a spin."""
    with weston_session.Weston("x11") as weston:
        weston_session.output_window()
        with environment_of(weston.environment(DISPLAY=None, BREVANDIL_LAYER_FAULTS="ShowWindow:0:1")):
            shown = x.Program([options.program_with_faults])
        try:
            pid = shown.process.pid

            def stopped():
                x.check(shown.running(), "the program ended before its window was shown")
                return process_state(pid)[0] == "T"
            x.wait_for("the program to stop as it is about to show its window", stopped, timeout=60, interval=0.05)
            os.kill(weston.process.pid, signal.SIGSTOP)
            os.kill(pid, signal.SIGCONT)
            # Inside the show, it waits on a compositor that does not answer: asleep, using no processor time.
            waits = []

            def waiting():
                state, ticks = process_state(pid)
                waits.append(ticks)
                return state == "S" and len(waits) > 5 and waits[-6] == ticks
            x.wait_for("the program to wait on the frozen compositor", waiting, timeout=60, interval=0.1)
            weston.process.kill()
            weston.process.wait(timeout=30)
            started = process_state(pid)[1] if shown.running() else 0
            try:
                ended_with_one_line(shown, r"brevandil_with_faults: lost the connection to the Wayland display "
                                           r"brevandil-test")
            except x.Failure as failure:
                if shown.running():
                    share = (process_state(pid)[1] - started) / os.sysconf("SC_CLK_TCK") / RUN_LIMIT_S
                    raise x.Failure(f"{failure}; it used {100 * share:.0f} % of a processor meanwhile")
                raise
        finally:
            shown.stop()


def check_title_bar(found):
    """Above the client area, the decoration's title bar: neither background nor black, with the title's
    letters around the middle and the buttons at the right end standing out from it (whether or not the
    window has the focus yet, which changes the bar's colours)."""
    screen, left, top, width = found["screen"], found["left"], found["top"], found["width"]
    x.check(top >= 20, f"the client area starts at row {top}: no room for a title bar")
    band = screen.crop(left, top - 20, width, 16)
    bar = band.at(width // 2 - 150, 2)
    x.check(bar not in (weston_session.BACKGROUND, (0, 0, 0)), f"no title bar above the window (colour {bar})")

    def drawn_in(x0, x1):
        return any(sum(abs(a - b) for a, b in zip(band.at(c, r), bar)) > 150
                   for r in range(band.height) for c in range(x0, x1))
    x.check(drawn_in(width // 2 - 60, width // 2 + 60), "no title in the middle of the title bar")
    x.check(drawn_in(width - 28, width - 4), "no close box at the right end of the title bar")


def wayland_without_a_seat(options):
    """Headless weston offers no input seat, on which SDL 2.26 would crash: with an X display at hand the
    program runs there (the right picture, closed with 0), without one it ends with one line."""
    with weston_session.Weston("headless") as weston:
        with environment_of(weston.environment()):
            shown, window = program.start(options.program)
        try:
            program.wait_for_frame(window, program.first_projection)
            x.close_by_window_manager(window)
            ended_cleanly(shown)
        finally:
            shown.stop()
        cause = r"cannot open a window: the Wayland display brevandil-test offers no input seat, without which SDL " \
                r"cannot start"
        one_line_failure([options.program], weston.environment(DISPLAY=None), "brevandil: " + cause)


def wayland_without_a_compositor(options):
    """No compositor on the socket: one line from the program, and no libwayland text. The tools, which
    need no display, do their work all the same, silently."""
    with tempfile.TemporaryDirectory(prefix="brevandil-wayland-") as runtime:
        environment = dict(os.environ, SDL_VIDEODRIVER="wayland", WAYLAND_DISPLAY="brevandil-none",
                           XDG_RUNTIME_DIR=runtime)
        cause = r"cannot open a window: cannot reach the Wayland display brevandil-none \(no compositor answers there\)"
        one_line_failure([options.program], environment, "brevandil: " + cause)
        for args in ([options.capture, "--frame", "0", "--size", "32x24", "--out", os.path.join(runtime, "f.png")],
                     [options.bench, "--long-run", "3"]):
            done = subprocess.run(args, env=environment, capture_output=True, text=True, timeout=RUN_LIMIT_S,
                                  stdin=subprocess.DEVNULL)
            x.check(done.returncode == 0 and done.stderr == "",
                    f"{os.path.basename(args[0])}: exit code {done.returncode}, stderr {done.stderr!r}")
            print(f"{os.path.basename(args[0])}: exit code 0 without a compositor")
        x.check(os.path.getsize(os.path.join(runtime, "f.png")) > 0, "the capture wrote no picture")
        environment.pop("XDG_RUNTIME_DIR")
        one_line_failure([options.program], environment,
                         r"brevandil: cannot open a window: cannot reach the Wayland display brevandil-none "
                         r"\(XDG_RUNTIME_DIR is not set\)")


def refused_for_want_of_authorisation(options):
    """A server that takes only clients with its cookie: given none, each program says so in one line of its
    own, with the way to give one (XAUTHORITY), and no text of Xlib's; given the cookie, it runs."""
    cause = r"cannot open a window: the display :\d+ refused the connection for want of authorisation " \
            r"\({reason}\): {where}; XAUTHORITY must name the file that holds the display's cookie"
    none = "Authorization required, but no authorization protocol specified"
    with tempfile.TemporaryDirectory(prefix="brevandil-home-") as home:
        wrong = os.path.join(home, "wrong-cookie")
        x.tool("xauth", "-q", "-f", wrong, "add", os.environ["DISPLAY"], ".", "0" * 32)
        for changes, reason, where in (
                ({"XAUTHORITY": "/nonexistent"}, none, "XAUTHORITY names /nonexistent"),
                ({"XAUTHORITY": None, "HOME": home}, none, "XAUTHORITY is not set"),
                ({"XAUTHORITY": wrong}, "Invalid MIT-MAGIC-COOKIE-1 key", "XAUTHORITY names " + re.escape(wrong))):
            environment = {key: value for key, value in dict(os.environ, **changes).items() if value is not None}
            for args in ([options.program], [options.bench, "--loop", "1"]):
                one_line_failure(args, environment,
                                 os.path.basename(args[0]) + ": " + cause.format(reason=reason, where=where))
    screen_shows_the_picture(options)


def windows_of_class(window_class, *conditions):
    """The ids of the windows of that WM_CLASS that meet xdotool search's conditions (none is no failure)."""
    done = subprocess.run(["xdotool", "search", "--all", *conditions, "--class", window_class], capture_output=True,
                          text=True, timeout=30)
    x.check(done.returncode in (0, 1) and (done.returncode == 0) == bool(done.stdout.split()),
            f"xdotool search failed: {done.stderr.strip()}")
    return done.stdout.split()


def second_screen(options):
    """DISPLAY=:N.1 on a server with two screens: the window opens on screen 1, as any X client's does, shows
    the picture there, and ends with 0 when the X server destroys it (no window manager runs on screen 1)."""
    base = re.fullmatch(r"(:\d+)(\.\d+)?", os.environ["DISPLAY"])
    x.check(base is not None, f"DISPLAY {os.environ['DISPLAY']!r} is not :N")
    with environment_of({"DISPLAY": base.group(1) + ".1"}):
        x.check(x.tool("xdpyinfo").count("\nscreen #") == 2, "the display has not two screens")
        shown, window = program.start(options.program)
        try:
            on = {screen: windows_of_class("WindowClass1", "--screen", str(screen)) for screen in (0, 1)}
            x.check(on[0] == [] and window in on[1], f"the window {window} is not on screen 1 alone: {on}")
            program.wait_for_frame(window, program.first_projection)
            x.tool("xdotool", "windowclose", window)
            ended_cleanly(shown)
        finally:
            shown.stop()


def output_without_a_mode(options):
    """RandR's output left without a mode (the screen shrunk below it, then grown again): a program already
    running goes on, and one started then runs on the core screen and shows the picture."""
    first, first_window = program.start(options.program)
    try:
        program.wait_for_frame(first_window, program.first_projection)
        # The output's mode no longer fits the smaller screen: xrandr fails, and the output is left without a
        # mode, which growing the screen again does not give back.
        subprocess.run(["xrandr", "--fb", "640x480"], capture_output=True, timeout=30)
        x.tool("xrandr", "--fb", "1280x1024")
        modes = x.tool("xrandr")
        x.check("*" not in modes and not re.search(r" connected (primary )?\d+x\d+\+", modes),
                f"the output kept a mode:\n{modes}")
        x.check(first.running(), "the running program ended when the output lost its mode")
        second = x.Program([options.program])
        try:
            def window_of_second():
                if not second.running():
                    return "ended"
                ids = windows_of_class("WindowClass1", "--onlyvisible", "--pid", str(second.process.pid))
                return ids[0] if ids else None
            window = x.wait_for("the second program's window", window_of_second, timeout=30)
            if window == "ended":
                raise x.Failure(f"the second program ended with {second.process.returncode}: {second.stop()!r}")
            program.wait_for_frame(window, program.first_projection)
            x.close_by_window_manager(window)
            ended_cleanly(second)
        finally:
            second.stop()
        x.close_by_window_manager(first_window)
        ended_cleanly(first)
    finally:
        first.stop()


CASES = {
    "screen-24": screen_shows_the_picture,
    "screen-30": screen_shows_the_picture,
    "screen-16": screen_shows_the_picture,
    "screen-8": screen_without_a_visual,
    "destroyed-by-another-client": destroyed_by_another_client,
    "connection-killed": connection_killed,
    "server-killed": server_killed,
    "refused-for-want-of-authorisation": refused_for_want_of_authorisation,
    "second-screen": second_screen,
    "output-without-a-mode": output_without_a_mode,
    "wayland-nested": wayland_nested,
    "wayland-compositor-ends": wayland_compositor_ends,
    "wayland-compositor-ends-while-shown": wayland_compositor_ends_while_shown,
    "wayland-without-a-seat": wayland_without_a_seat,
    "wayland-without-a-compositor": wayland_without_a_compositor,
    "wayland-frame-pace": wayland_frame_pace,
    "wayland-picture-history": wayland_picture_history,
    "wayland-decoration-follows-focus": wayland_decoration_follows_focus,
    "wayland-buffers-fail": wayland_buffers_fail,
    "wayland-compositor-stops": wayland_compositor_stops,
    "wayland-scale-2": wayland_scale_2,
}


def main():
    parser = argparse.ArgumentParser()
    for tool in ("program", "program-with-faults", "probe", "capture", "bench"):
        parser.add_argument(f"--{tool}", required=True)
    parser.add_argument("--picture-history", required=True)
    parser.add_argument("--case", required=True, choices=sorted(CASES))
    options = parser.parse_args()
    try:
        CASES[options.case](options)
    except x.Failure as failure:
        print(f"FAILED {options.case}: {failure}", file=sys.stderr)
        return 1
    print(f"passed {options.case}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
