#!/usr/bin/env python3
"""Recomputes the numbers of a frame from the scene's rounding rules and compares brevandil-numbers' JSON.

Usage: check_numbers.py PATH-TO-brevandil-numbers

Every value is worked out here on its own, in double precision and rounded to single precision with
struct.pack('f') wherever the scene stores a 32-bit float. The figures never pass through D3DX, so they
must agree bit for bit; the matrices go through D3DX, whose inner evaluation may round differently, so
they must agree within a few units in the last place. The output is also one text on every build: lines
end in LF alone, and a zero is 0 whatever its sign.
"""

import concurrent.futures
import json
import math
import re
import struct
import subprocess
import sys

CONE_RADIUS = 2.0
CONE_HEIGHT_FACTOR = 3
AXIS_COLOR = 0x00FF0000
CONE_COLOR = 0x00FFFF00
RIM_SEGMENTS = 50
CONE_LINES = 32
FLT_EPSILON = 2.0 ** -23
ULPS = 8

REVOLUTION = list(range(361))
SIZES = [(800, 600), (784, 562), (801, 599), (333, 777), (1, 1), (0, 600), (600, 0), (0, 0),
         (1920, 1080), (65535, 65535), (2147483647, 1), (1, 2147483647), (3, 2)]


def f32(x):
    """x rounded to the nearest 32-bit float (beyond the range: infinity)."""
    try:
        return struct.unpack('<f', struct.pack('<f', x))[0]
    except OverflowError:
        return math.copysign(math.inf, x)


def bits(x):
    return struct.unpack('<I', struct.pack('<f', x))[0]


def div(a, b):
    """IEEE division, as the program's floating point does it: no exception for a zero divisor."""
    if b != 0:
        return a / b
    if a == 0 or math.isnan(a):
        return math.nan
    return math.copysign(math.inf, a) * math.copysign(1.0, b)


# --- figures -------------------------------------------------------------------------------------

def rim_point(angle, radius, color):
    return [f32(f32(math.cos(angle)) * radius), 0.0, f32(f32(math.sin(angle)) * radius), color]


def axis_line(color):
    r = CONE_RADIUS
    return [[-10.0, f32(3.0 * r + -30.0), 0.0, color], [10.0, f32(3.0 * r + 30.0), 0.0, color]]


def rim_circle(radius, segments, color):
    step = f32(2.0 * math.pi / segments)
    angle = 0.0
    figure = []
    for _ in range(segments + 1):
        figure.append(rim_point(angle, radius, color))
        angle = f32(angle + step)
    return figure


def cone_lines(radius, count, color):
    step = f32(4.0 * math.pi / count)
    apex = [0.0, f32(radius * 3.0), 0.0, color]
    angle = 0.0
    figure = []
    for _ in range(count):
        figure.append(list(apex))
        figure.append(rim_point(angle, radius, color))
        angle = f32(angle + step)
    return figure


# --- the D3DX matrix functions, in single precision, as documented -------------------------------

def translation(x, y, z):
    return [1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, x, y, z, 1]


def rotation(axis, angle):
    c, s = f32(math.cos(angle)), f32(math.sin(angle))
    if axis == 'x':
        return [1, 0, 0, 0, 0, c, s, 0, 0, -s, c, 0, 0, 0, 0, 1]
    if axis == 'y':
        return [c, 0, -s, 0, 0, 1, 0, 0, s, 0, c, 0, 0, 0, 0, 1]
    return [c, s, 0, 0, -s, c, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1]


def multiply(a, b):
    out = []
    for row in range(4):
        for col in range(4):
            total = f32(a[row * 4] * b[col])
            for k in range(1, 4):
                total = f32(total + f32(a[row * 4 + k] * b[k * 4 + col]))
            out.append(total)
    return out


def ortho_off_center_lh(l, r, b, t, zn, zf):
    return [f32(div(2, f32(r - l))), 0, 0, 0,
            0, f32(div(2, f32(t - b))), 0, 0,
            0, 0, f32(div(1, f32(zf - zn))), 0,
            f32(div(f32(l + r), f32(l - r))), f32(div(f32(t + b), f32(b - t))), f32(div(zn, f32(zn - zf))), 1]


# --- the scene's transforms ----------------------------------------------------------------------

def spin_after(frames):
    """The spin clock after that many steps from 0: +1 in single precision, back to 0 at exactly 360."""
    degrees = 0.0
    for _ in range(frames):
        degrees = f32(degrees + 1.0)
        if degrees == 360.0:
            degrees = 0.0
    return degrees


def spin_clock(frames):
    """The spin clock after 0, 1, ... frames - 1 steps, by frame."""
    spins, degrees = {}, 0.0
    for frame in range(frames):
        spins[frame] = degrees
        degrees = f32(degrees + 1.0)
        if degrees == 360.0:
            degrees = 0.0
    return spins


def spin_world(degrees):
    r = CONE_RADIUS
    slant = f32(math.sqrt(r * r + (3.0 * r) * (3.0 * r)))
    tilt_sine = f32(r / slant)
    quarter = f32(math.asin(1.0))
    tilt = f32(math.asin(tilt_sine))
    theta = f32(degrees * f32(math.pi / 180.0))
    shift = f32(r)
    chain = [rotation('x', quarter), rotation('y', -tilt), rotation('z', theta), rotation('y', tilt),
             rotation('x', -quarter), translation(-shift, 0, 0)]
    world = translation(shift, 0, 0)
    for factor in chain:
        world = multiply(world, factor)
    return world


SPIN_WORLDS = {}


def spin_world_of(degrees):
    if degrees not in SPIN_WORLDS:
        SPIN_WORLDS[degrees] = spin_world(degrees)
    return SPIN_WORLDS[degrees]


def ortho_projection(width, height):
    view_height = f32(div(height * 20.0, float(width)))
    bottom = f32(-view_height / 2.0)
    top = f32(view_height / 2.0)
    return ortho_off_center_lh(-10.0, 10.0, bottom, top, -20.0, 20.0)


# --- comparison ----------------------------------------------------------------------------------

# A zero printed with its sign: the text has one zero, 0, on every build.
NEGATIVE_ZERO = re.compile(rb'-0(?![0-9.eE])')


def text_problems(output):
    """What is wrong with the output as text, apart from its numbers: one text on every build."""
    problems = []
    if b'\r' in output:
        problems.append('a line ends in CR LF, not LF alone')
    if NEGATIVE_ZERO.search(output):
        problems.append(f'a zero printed with its sign: {NEGATIVE_ZERO.search(output).group().decode()}')
    return problems


def unsigned_zero(x):
    """x, with a negative zero made positive (-0.0 + 0.0 is 0.0): the text gives a zero no sign."""
    return x + 0.0


def packed(figure):
    """The figure's coordinates as the bytes of 32-bit floats, and its colours: equal bytes are equal bits."""
    return (struct.pack(f'<{3 * len(figure)}f', *(unsigned_zero(v) for vertex in figure for v in vertex[:3])),
            [vertex[3] for vertex in figure])


PACKED = {}


def packed_expected(name, figure):
    if name not in PACKED:
        PACKED[name] = packed(figure)
    return PACKED[name]


def compare_figure(name, got, expected, problems):
    if not isinstance(got, list) or len(got) != len(expected):
        problems.append(f'{name}: {len(got) if isinstance(got, list) else got!r} vertices, '
                        f'expected {len(expected)}')
        return
    # Nearly every figure is right: one comparison of bytes says so, and only a wrong one is taken apart.
    if all(isinstance(g, list) and len(g) == 4 and None not in g for g in got):
        try:
            if packed(got) == packed_expected(name, expected):
                return
        except (OverflowError, struct.error):
            pass
    for i, (g, e) in enumerate(zip(got, expected)):
        if not isinstance(g, list) or len(g) != 4 or any(v is None for v in g):
            problems.append(f'{name}[{i}]: {g!r} is not [x, y, z, color]')
            continue
        if any(bits(f32(gv)) != bits(unsigned_zero(ev)) for gv, ev in zip(g[:3], e[:3])) or g[3] != e[3]:
            problems.append(f'{name}[{i}]: {g} is not bit-equal to {e}')


def compare_matrix(name, got, expected, relative, problems):
    """Within a few ulp: of each element itself (relative) or of the matrix's largest element."""
    if not isinstance(got, list) or len(got) != 16:
        problems.append(f'{name}: {got!r} is not 16 elements')
        return
    scale = max([1.0] + [abs(e) for e in expected if math.isfinite(e)])
    for i, (g, e) in enumerate(zip(got, expected)):
        element = f'{name}._{i // 4 + 1}{i % 4 + 1}'
        if not math.isfinite(e):
            if g is not None:
                problems.append(f'{element}: {g!r}, expected null (not finite)')
            continue
        if g is None:
            problems.append(f'{element}: null, expected {e!r}')
            continue
        tolerance = ULPS * FLT_EPSILON * (abs(e) if relative else scale)
        if abs(g - e) > tolerance:
            problems.append(f'{element}: {g!r}, expected {e!r} within {tolerance:.3g}')


def check_frame(got, frame, size, figures, spins):
    problems = []
    keys = {'frame', 'spin_degrees', 'axis', 'rim', 'cone', 'world', 'projection'}
    if not isinstance(got, dict):
        return [f'frame {frame}: {type(got).__name__} where an object belongs']
    if set(got) != keys:
        problems.append(f'keys {sorted(got)}, expected {sorted(keys)}')
    if got.get('frame') != frame:
        problems.append(f'frame {got.get("frame")!r}, expected {frame}')
    degrees = spins[frame]
    if got.get('spin_degrees') is None or bits(f32(got['spin_degrees'])) != bits(degrees):
        problems.append(f'spin_degrees {got.get("spin_degrees")!r}, expected {degrees}')
    for name, expected in figures.items():
        compare_figure(name, got.get(name), expected, problems)
    compare_matrix('world', got.get('world'), spin_world_of(degrees), False, problems)
    compare_matrix('projection', got.get('projection'), ortho_projection(*size), True, problems)
    return problems


def check_run(tool, args, frames, size, figures, spins):
    """One run of the tool; `frames` is None for a run that prints one frame's object (frame 0 unless
    the arguments say otherwise), else the list of frames whose array it prints."""
    run = subprocess.run([tool] + args, capture_output=True, timeout=120)
    where = ' '.join(args) or '(no arguments)'
    if run.returncode != 0 or run.stderr:
        return [f'{where}: exit {run.returncode}, stderr {run.stderr!r}']
    problems = [f'{where}: {p}' for p in text_problems(run.stdout)]
    if problems:
        return problems
    try:
        got = json.loads(run.stdout)
    except ValueError as error:
        return [f'{where}: output is not JSON: {error}']
    if frames is None:
        frame = int(args[args.index('--frame') + 1]) if '--frame' in args else 0
        return [f'{where}: {p}' for p in check_frame(got, frame, size, figures, spins)]
    if not isinstance(got, list) or len(got) != len(frames):
        return [f'{where}: {len(got) if isinstance(got, list) else type(got).__name__} frames, expected {len(frames)}']
    problems = []
    for frame, one in zip(frames, got):
        problems += [f'{where}, frame {frame}: {p}' for p in check_frame(one, frame, size, figures, spins)]
    return problems


def main():
    if len(sys.argv) != 2:
        print(__doc__.strip().splitlines()[2], file=sys.stderr)
        return 2
    tool = sys.argv[1]
    radius = f32(CONE_RADIUS)
    figures = {
        'axis': axis_line(AXIS_COLOR),
        'rim': rim_circle(radius, RIM_SEGMENTS, CONE_COLOR),
        'cone': cone_lines(radius, CONE_LINES, CONE_COLOR),
    }
    spins = spin_clock(len(REVOLUTION))
    spins[1000000] = spin_after(1000000)

    # Single frames as a user asks for them, the defaults among them; every frame of a revolution and one
    # beyond at the default size; and for each size in turn a range with a step, so that every size meets
    # many spin values and every frame meets some size other than the default.
    runs = [([], None, (800, 600)), (['--frame', '1000000', '--size', '1x1'], None, (1, 1)),
            (['--size', '333x777', '--frame', '359'], None, (333, 777)),
            (['--frames', f'0:{len(REVOLUTION)}'], REVOLUTION, (800, 600))]
    for i, size in enumerate(SIZES):
        frames = REVOLUTION[i::len(SIZES)]
        runs.append((['--frames', f'{i}:{len(REVOLUTION)}:{len(SIZES)}', '--size', f'{size[0]}x{size[1]}'],
                     frames, size))

    # A few runs at a time: under Wine, starting a process costs more than the whole check of its output.
    with concurrent.futures.ThreadPoolExecutor(max_workers=4) as pool:
        results = pool.map(lambda run: check_run(tool, *run, figures, spins), runs)
        problems = [problem for result in results for problem in result]
    for problem in problems[:40]:
        print(problem)
    if len(problems) > 40:
        print(f'... and {len(problems) - 40} more')
    print(f'{len(runs)} runs of brevandil-numbers checked: {len(problems)} disagreements')
    return 1 if problems else 0


if __name__ == '__main__':
    sys.exit(main())
