#!/usr/bin/env python3
"""The desktop program as a person meets it, on a virtual 16:9 X screen with a
window manager: the picture at 4:3 between black bars, the backdrop's colours
where they belong, crisp pixels with rows of even height, the mouse cursor
hidden, the switch to a window that keeps its shape, and the ways a run ends
(Escape held or tapped, closing the window, the window destroyed by another
client, no display at all); and the same picture on bare X servers without a
window manager.

    desktop_test.py PATH_TO_KETTLEBARN PATH_TO_INTRO_FACTS [TEST_NAME...]

The intro's palette comes from the facts tool, so the test holds for any
advert's colours.
"""
import ctypes
import ctypes.util
import json
import os
import random
import shutil
import subprocess
import sys
import time

PROGRAM = sys.argv[1]
FACTS = json.loads(subprocess.run([sys.argv[2]], check=True, capture_output=True, text=True).stdout)
SCREEN_WIDTH, SCREEN_HEIGHT = 1920, 1080


def widen(c):
    return (c << 2) | (c >> 4)


def backdrop_ramp(i):
    """Entry i of the palette's backdrop ramp, widened to 8 bits."""
    return tuple(widen(c) for c in FACTS["palette"][i])


PLAIN = backdrop_ramp(10)  # rows 151 to 199 of every frame from the second on
BAND = backdrop_ramp(5)  # rows 50 to 150 off the grid
GRID = backdrop_ramp(6)  # rows 56, 64, ... 144 and columns 0, 8, ... in the band
GRID_ROWS = range(56, 145, 8)
# Page columns 0 to 11 lie left of the text and the mesh: only the backdrop
# shows there, so the grid is measured there.


class Failure(Exception):
    pass


def expect(condition, message):
    if not condition:
        raise Failure(message)


class Shot:
    """A screenshot of the whole X screen."""

    def __init__(self, ppm):
        magic, size, maximum, self.data = ppm.split(b"\n", 3)
        expect(magic == b"P6" and maximum == b"255", "the screenshot is not an 8-bit binary PPM")
        self.width, self.height = map(int, size.split())

    def pixel(self, x, y):
        i = (y * self.width + x) * 3
        return tuple(self.data[i:i + 3])

    def row(self, y, x, width):
        i = (y * self.width + x) * 3
        return self.data[i:i + width * 3]

    def save(self, path):
        with open(path, "wb") as f:
            f.write(b"P6\n%d %d\n255\n" % (self.width, self.height) + self.data)


class Picture:
    """Where the 320 x 200 page should appear in an output area: at 4:3, as
    large as fits, centred."""

    def __init__(self, x, y, width, height):
        self.area = (x, y, width, height)
        if width * 3 >= height * 4:
            self.height, self.width = height, height * 4 // 3
        else:
            self.width, self.height = width, width * 3 // 4
        self.x = x + (width - self.width) // 2
        self.y = y + (height - self.height) // 2
        self.column = self.width / 320  # output pixels per page column
        self.row = self.height / 200  # output pixels per page row

    def screen_x(self, page_x):
        """The output column at the middle of a page column."""
        return self.x + int((page_x + 0.5) * self.column)

    def screen_y(self, page_y):
        return self.y + int((page_y + 0.5) * self.row)


def run(command, env, timeout=30):
    return subprocess.run(command, env=env, capture_output=True, timeout=timeout)


def screenshot(env):
    result = run(["import", "-window", "root", "-depth", "8", "ppm:-"], env, timeout=30)
    expect(result.returncode == 0, "import failed: %s" % result.stderr.decode(errors="replace"))
    return Shot(result.stdout)


def check_bars(shot, picture):
    """Everything in the area outside the picture is black."""
    ax, ay, aw, ah = picture.area
    left = picture.x - ax
    right = ax + aw - (picture.x + picture.width)
    top = picture.y - ay
    for y in range(ay, ay + ah):
        if left > 0:
            expect(shot.row(y, ax, left) == bytes(left * 3), "the bar left of the picture is not black in row %d" % y)
        if right > 0:
            expect(shot.row(y, picture.x + picture.width, right) == bytes(right * 3),
                   "the bar right of the picture is not black in row %d" % y)
    for y in list(range(ay, picture.y)) + list(range(picture.y + picture.height, ay + ah)):
        expect(shot.row(y, ax, aw) == bytes(aw * 3), "the bar %s the picture is not black in row %d"
               % ("above" if y < picture.y else "below", y))
    expect(top >= 0 and left >= 0, "the picture does not fit its area")


def check_plain_rows(shot, picture):
    """Page rows 180 to 199 are entry 10 from edge to edge: the picture's
    bottom band, bar to bar, without a blended row inside it."""
    first = picture.y + int(180 * picture.row) + 1
    expected = bytes(PLAIN) * picture.width
    for y in range(first, picture.y + picture.height):
        line = shot.row(y, picture.x, picture.width)
        if line != expected:
            at = next(i for i in range(picture.width) if line[i * 3:i * 3 + 3] != expected[i * 3:i * 3 + 3])
            raise Failure("row %d of the screen is not entry 10 %s throughout: %s at column %d"
                          % (y, PLAIN, tuple(line[at * 3:at * 3 + 3]), picture.x + at))


def line_profile(values, name):
    """The weight (in output pixels) of a grid line one page pixel wide across
    a run of output pixels from BAND to GRID and back. A crisp picture blends
    at most one pixel at each edge of the line."""
    span = sum(GRID) - sum(BAND)
    weight, blended = 0.0, 0
    for value in values:
        for c in range(3):
            expect(min(BAND[c], GRID[c]) <= value[c] <= max(BAND[c], GRID[c]),
                   "%s: %s lies outside the band and grid colours %s, %s" % (name, value, BAND, GRID))
        share = (sum(value) - sum(BAND)) / span
        weight += share
        if 0 < share < 1:
            blended += 1
    expect(blended <= 2, "%s is blurred: %d blended pixels across it" % (name, blended))
    return weight


def check_grid(shot, picture):
    """The grid's lines in the page columns left of the text and the mesh:
    every row line about as wide as a page row should be, and all of them
    equally wide. Enlarging each page row to a whole number of pixels instead
    makes some lines a pixel wider than others; blends of the band's and the
    grid's colours are rounded to a quarter of a pixel, whence the margins."""
    for page_x in (2, 4, 6):
        x = picture.screen_x(page_x)
        weights = []
        for grid_y in GRID_ROWS:
            top, bottom = picture.screen_y(grid_y - 2), picture.screen_y(grid_y + 2)
            name = "grid row %d at page column %d" % (grid_y, page_x)
            weight = line_profile([shot.pixel(x, y) for y in range(top, bottom + 1)], name)
            expect(abs(weight - picture.row) <= 0.6,
                   "%s is %.2f output pixels wide, not about %.2f" % (name, weight, picture.row))
            weights.append(weight)
        expect(max(weights) - min(weights) < 0.75, "the grid rows at page column %d are of uneven width: %s"
               % (page_x, ", ".join("%.2f" % w for w in weights)))
    for page_y in (58, 60, 62):
        y = picture.screen_y(page_y)
        name = "grid column 8 at page row %d" % page_y
        weight = line_profile([shot.pixel(x, y) for x in range(picture.screen_x(5), picture.screen_x(11) + 1)], name)
        expect(abs(weight - picture.column) <= 0.6,
               "%s is %.2f output pixels wide, not about %.2f" % (name, weight, picture.column))


def check_picture(shot, picture, where):
    try:
        check_bars(shot, picture)
        check_plain_rows(shot, picture)
        check_grid(shot, picture)
    except Failure as failure:
        path = os.path.abspath("desktop_test_%s.ppm" % where.replace(" ", "_"))
        shot.save(path)
        raise Failure("%s: %s (screenshot: %s)" % (where, failure, path))


def wait_for(what, probe, timeout=60):
    deadline = time.monotonic() + timeout
    while True:
        result = probe()
        if result:
            return result
        if time.monotonic() > deadline:
            raise Failure("timed out waiting for " + what)
        time.sleep(0.1)


def window_geometry(env, window):
    """x, y, width and height of a window; None while it is not yet there."""
    result = run(["xdotool", "getwindowgeometry", "--shell", window], env)
    values = dict(line.split("=", 1) for line in result.stdout.decode().split() if "=" in line)
    if result.returncode != 0 or not all(k in values for k in ("X", "Y", "WIDTH", "HEIGHT")):
        return None
    return tuple(int(values[k]) for k in ("X", "Y", "WIDTH", "HEIGHT"))


def window_size(env, window):
    geometry = window_geometry(env, window)
    return geometry and geometry[2:]


def listening_displays():
    """Display numbers with an X server listening, in the file system or in
    the abstract socket namespace."""
    with open("/proc/net/unix") as table:
        names = [line.split()[-1] for line in table if "/tmp/.X11-unix/X" in line]
    return {int(name.rsplit("X", 1)[1]) for name in names if name.rsplit("X", 1)[1].isdigit()}


def display_numbers():
    """A few display numbers that no server uses now, away from the usual ones."""
    taken = listening_displays()
    candidates = [n for n in range(200, 1000) if n not in taken and not os.path.exists("/tmp/.X%d-lock" % n)]
    return random.sample(candidates, 5)


def ask_window_to_close(display_name, window):
    """What a window manager's close button does: the WM_DELETE_WINDOW
    message of the window's WM_PROTOCOLS."""

    class ClientMessage(ctypes.Structure):
        _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                    ("display", ctypes.c_void_p), ("window", ctypes.c_ulong), ("message_type", ctypes.c_ulong),
                    ("format", ctypes.c_int), ("data", ctypes.c_long * 5)]

    class Event(ctypes.Union):
        _fields_ = [("client", ClientMessage), ("size", ctypes.c_long * 24)]

    x11 = ctypes.CDLL(ctypes.util.find_library("X11"))
    x11.XOpenDisplay.restype = ctypes.c_void_p
    x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
    x11.XInternAtom.restype = ctypes.c_ulong
    x11.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
    x11.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long, ctypes.POINTER(Event)]
    x11.XFlush.argtypes = [ctypes.c_void_p]
    x11.XCloseDisplay.argtypes = [ctypes.c_void_p]
    display = x11.XOpenDisplay(display_name.encode())
    expect(display, "cannot connect to " + display_name)
    event = Event()
    event.client.type = 33  # ClientMessage
    event.client.window = int(window)
    event.client.message_type = x11.XInternAtom(display, b"WM_PROTOCOLS", False)
    event.client.format = 32
    event.client.data[0] = x11.XInternAtom(display, b"WM_DELETE_WINDOW", False)
    x11.XSendEvent(display, int(window), False, 0, ctypes.byref(event))
    x11.XFlush(display)
    x11.XCloseDisplay(display)


def cursor_shown(display_name):
    """Whether the pointer shows anything: the X server's current cursor image
    (XFixes) has a pixel that is not wholly transparent."""

    class CursorImage(ctypes.Structure):
        _fields_ = [("x", ctypes.c_short), ("y", ctypes.c_short), ("width", ctypes.c_ushort),
                    ("height", ctypes.c_ushort), ("xhot", ctypes.c_ushort), ("yhot", ctypes.c_ushort),
                    ("cursor_serial", ctypes.c_ulong), ("pixels", ctypes.POINTER(ctypes.c_ulong))]

    x11 = ctypes.CDLL(ctypes.util.find_library("X11"))
    xfixes = ctypes.CDLL(ctypes.util.find_library("Xfixes"))
    x11.XOpenDisplay.restype = ctypes.c_void_p
    x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
    x11.XCloseDisplay.argtypes = [ctypes.c_void_p]
    x11.XFree.argtypes = [ctypes.c_void_p]
    xfixes.XFixesGetCursorImage.restype = ctypes.POINTER(CursorImage)
    xfixes.XFixesGetCursorImage.argtypes = [ctypes.c_void_p]
    display = x11.XOpenDisplay(display_name.encode())
    expect(display, "cannot connect to " + display_name)
    image = xfixes.XFixesGetCursorImage(display)
    expect(image, "the X server does not tell its cursor image")
    size = image.contents.width * image.contents.height
    shown = any(image.contents.pixels[i] >> 24 for i in range(size))
    x11.XFree(image)
    x11.XCloseDisplay(display)
    return shown


def cover_for_a_moment(display_name, x, y, width, height):
    """Another client's window over part of the screen, white, shown and taken
    away again: what it covered has to be drawn again by the program."""
    x11 = ctypes.CDLL(ctypes.util.find_library("X11"))
    x11.XOpenDisplay.restype = ctypes.c_void_p
    x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
    x11.XDefaultRootWindow.restype = ctypes.c_ulong
    x11.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
    x11.XCreateSimpleWindow.restype = ctypes.c_ulong
    x11.XCreateSimpleWindow.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int, ctypes.c_uint,
                                        ctypes.c_uint, ctypes.c_uint, ctypes.c_ulong, ctypes.c_ulong]

    class Attributes(ctypes.Structure):
        _fields_ = [("background_pixmap", ctypes.c_ulong), ("background_pixel", ctypes.c_ulong),
                    ("border_pixmap", ctypes.c_ulong), ("border_pixel", ctypes.c_ulong),
                    ("bit_gravity", ctypes.c_int), ("win_gravity", ctypes.c_int), ("backing_store", ctypes.c_int),
                    ("backing_planes", ctypes.c_ulong), ("backing_pixel", ctypes.c_ulong),
                    ("save_under", ctypes.c_int), ("event_mask", ctypes.c_long),
                    ("do_not_propagate_mask", ctypes.c_long), ("override_redirect", ctypes.c_int),
                    ("colormap", ctypes.c_ulong), ("cursor", ctypes.c_ulong)]

    x11.XChangeWindowAttributes.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_ulong,
                                            ctypes.POINTER(Attributes)]
    for name in ("XMapRaised", "XDestroyWindow"):
        getattr(x11, name).argtypes = [ctypes.c_void_p, ctypes.c_ulong]
    x11.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
    x11.XCloseDisplay.argtypes = [ctypes.c_void_p]
    display = x11.XOpenDisplay(display_name.encode())
    expect(display, "cannot connect to " + display_name)
    cover = x11.XCreateSimpleWindow(display, x11.XDefaultRootWindow(display), x, y, width, height, 0, 0, 0xFFFFFF)
    attributes = Attributes(override_redirect=1)  # where it is put, above everything, without the window manager
    x11.XChangeWindowAttributes(display, cover, 1 << 9, ctypes.byref(attributes))  # CWOverrideRedirect
    x11.XMapRaised(display, cover)
    x11.XSync(display, False)
    time.sleep(0.5)
    x11.XDestroyWindow(display, cover)
    x11.XSync(display, False)
    x11.XCloseDisplay(display)


class Session:
    """A virtual screen, with a window manager unless told otherwise, torn
    down whatever happens."""

    def __init__(self, window_manager=True, size=(SCREEN_WIDTH, SCREEN_HEIGHT)):
        self.window_manager = window_manager
        self.size = size

    def __enter__(self):
        self.processes = []
        # Other X servers come and go on the machine; a server that loses the
        # race for its display number dies, and the next number is tried.
        for number in display_numbers():
            server = self.start(["Xvfb", ":%d" % number, "-noreset", "-nolisten", "tcp",
                                 "-screen", "0", "%dx%dx24" % self.size], os.environ)
            try:
                wait_for("the X server", lambda: server.poll() is not None or number in listening_displays(),
                         timeout=20)
            except Failure:
                continue
            time.sleep(0.3)
            if server.poll() is not None:
                continue
            self.env = {k: v for k, v in os.environ.items() if k not in ("WAYLAND_DISPLAY", "SDL_VIDEODRIVER")}
            self.env["DISPLAY"] = ":%d" % number
            if self.window_manager:
                self.start(["evilwm", "-bw", "0", "-fn", "fixed"], self.env)
                wait_for("the window manager", lambda: run(["wmctrl", "-m"], self.env).returncode == 0)
            return self
        raise Failure("no X server came up")

    def start(self, command, env, **options):
        process = subprocess.Popen(command, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                                   **options)
        self.processes.append(process)
        return process

    def __exit__(self, *_):
        for process in reversed(self.processes):
            if process.poll() is None:
                process.terminate()  # lets Xvfb remove its lock file
                try:
                    process.wait(timeout=5)
                except subprocess.TimeoutExpired:
                    process.kill()
                    process.wait(timeout=5)

    def start_intro(self, **settings):
        """Starts the program and waits until it shows backdrop frames full
        screen. Returns the process and its window."""
        intro = subprocess.Popen([PROGRAM], env=dict(self.env, **settings), stdout=subprocess.PIPE,
                                 stderr=subprocess.PIPE)
        self.processes.append(intro)

        def find_window():
            expect(intro.poll() is None, "the program ended on its own with status %s" % intro.returncode)
            found = run(["xdotool", "search", "--name", "^kettlebarn$"], self.env).stdout.split()
            return found[0].decode() if found else None

        window = wait_for("the program's window", find_window)
        wait_for("the window to fill the screen", lambda: window_geometry(self.env, window) == (0, 0) + self.size)
        picture = Picture(0, 0, *self.size)

        def backdrop_shown():
            shot = screenshot(self.env)
            self.last_shot = shot
            return shot.pixel(picture.screen_x(160), picture.screen_y(190)) == PLAIN

        try:
            wait_for("a frame on the backdrop", backdrop_shown)
        except Failure:
            self.last_shot.save("desktop_test_no_backdrop.ppm")
            raise
        return intro, window

    def key(self, window, keys, action="key"):
        # The window manager, or without one the X server, focuses the window
        # under the pointer.
        x, y, width, height = window_geometry(self.env, window)
        run(["xdotool", "mousemove", str(x + width // 2), str(y + height // 2)], self.env)
        run(["xdotool", action, "--clearmodifiers", keys], self.env)


def inside_screen(session, window):
    """The window's geometry once it is a window no larger than 960 x 720
    wholly on the screen."""
    geometry = window_geometry(session.env, window)
    if geometry is None:
        return None
    x, y, width, height = geometry
    screen_width, screen_height = session.size
    fits = x >= 0 and y >= 0 and x + width <= screen_width and y + height <= screen_height
    return geometry if fits and width <= 960 and height <= 720 else None


def picture_fits(session, picture):
    shot = screenshot(session.env)
    try:
        check_bars(shot, picture)
    except Failure:
        return False
    return shot.pixel(picture.screen_x(160), picture.screen_y(190)) == PLAIN


def expect_clean_exit(intro, how):
    # Ten seconds: a loaded machine may leave the program waiting that long
    # for a turn; a run that does not end at all still fails.
    try:
        status = intro.wait(timeout=10)
    except subprocess.TimeoutExpired:
        raise Failure("the program was still running 10 s after " + how)
    expect(status == 0, "after %s the program ended with status %d" % (how, status))
    expect(intro.stdout.read() == b"", "the program wrote to standard output")


def test_full_screen_window_and_escape():
    with Session() as session:
        intro, window = session.start_intro()
        first = screenshot(session.env)
        check_picture(first, Picture(0, 0, SCREEN_WIDTH, SCREEN_HEIGHT), "full screen")
        time.sleep(0.3)
        expect(screenshot(session.env).data != first.data, "the picture stood still for 0.3 s: the mesh should spin")
        expect(not cursor_shown(session.env["DISPLAY"]), "the mouse cursor shows over the full screen picture")

        session.key(window, "alt+Return")
        wait_for("a window of 960 x 720", lambda: window_size(session.env, window) == (960, 720))
        wait_for("the mouse cursor over the window", lambda: cursor_shown(session.env["DISPLAY"]), timeout=30)
        run(["xdotool", "windowsize", window, "1200", "540"], session.env)
        wait_for("the window to take its new size",
                 lambda: window_size(session.env, window) == (1200, 540))
        resized = Picture(*window_geometry(session.env, window))
        wait_for("the picture to fit the resized window", lambda: picture_fits(session, resized), timeout=30)
        check_picture(screenshot(session.env), resized, "resized window")

        session.key(window, "F11")
        wait_for("full screen again",
                 lambda: window_size(session.env, window) == (SCREEN_WIDTH, SCREEN_HEIGHT))
        expect(intro.poll() is None, "the switches ended the run")

        session.key(window, "Escape", action="keydown")
        expect_clean_exit(intro, "Escape")


def test_escape_tapped():
    """A press and its release sent together, as on-screen keyboards and
    remote desktops send them, mostly land between two reads of the
    keyboard: every one of them must end the run."""
    with Session() as session:
        for attempt in range(8):
            intro, window = session.start_intro()
            session.key(window, "Escape")
            expect_clean_exit(intro, "a tap of Escape (attempt %d of 8)" % (attempt + 1))


def test_without_a_window_manager():
    """A bare X server, as a kiosk or a show booth runs the program: full
    screen must still cover the screen, and the window must still be what
    the picture is laid out for, on a 4:3 screen and a 16:9 one."""
    for size in ((640, 480), (SCREEN_WIDTH, SCREEN_HEIGHT)):
        where = "without a window manager on %d x %d" % size
        with Session(window_manager=False, size=size) as session:
            intro, window = session.start_intro()
            check_picture(screenshot(session.env), Picture(0, 0, *size), where)
            expect(not cursor_shown(session.env["DISPLAY"]), "%s: the mouse cursor shows" % where)

            session.key(window, "F11")
            windowed = Picture(*wait_for("a window inside the screen", lambda: inside_screen(session, window)))
            wait_for("the picture to fit the window", lambda: picture_fits(session, windowed), timeout=30)
            check_picture(screenshot(session.env), windowed, where + " in a window")

            session.key(window, "F11")
            wait_for("full screen again", lambda: window_geometry(session.env, window) == (0, 0) + size)
            wait_for("the picture to fill the screen again",
                     lambda: picture_fits(session, Picture(0, 0, *size)), timeout=30)
            check_picture(screenshot(session.env), Picture(0, 0, *size), where + " full screen again")
            session.key(window, "Escape")
            expect_clean_exit(intro, "Escape " + where)


def test_through_opengl():
    """The renderer the program takes where there is a GPU; on this virtual
    screen that is Mesa's OpenGL drawn by the processor, which the program
    passes over unless told to use it."""
    with Session() as session:
        intro, window = session.start_intro(SDL_RENDER_DRIVER="opengl")
        check_picture(screenshot(session.env), Picture(0, 0, SCREEN_WIDTH, SCREEN_HEIGHT), "through OpenGL")
        session.key(window, "Escape", action="keydown")
        expect_clean_exit(intro, "Escape")


def test_uncovered_picture_is_redrawn():
    """Frames change only a band of the picture, and only that is drawn
    again; after another window covered a bar and the bottom rows, which no
    frame changes, they must show again as they were."""
    with Session() as session:
        intro, window = session.start_intro()
        picture = Picture(0, 0, SCREEN_WIDTH, SCREEN_HEIGHT)
        cover_for_a_moment(session.env["DISPLAY"], 100, SCREEN_HEIGHT - 300, 600, 250)
        time.sleep(0.3)
        check_picture(screenshot(session.env), picture, "uncovered")
        session.key(window, "Escape", action="keydown")
        expect_clean_exit(intro, "Escape")


def test_closing_the_window_ends_the_run():
    with Session() as session:
        intro, window = session.start_intro()
        ask_window_to_close(session.env["DISPLAY"], window)
        expect_clean_exit(intro, "the window was closed")


def test_window_destroyed_by_another_client():
    """Another client destroys the window outright (xdotool windowclose, a
    session manager): the run ends as after a close, whichever renderer
    drew into the window."""
    with Session() as session:
        for settings in ({}, {"SDL_RENDER_DRIVER": "opengl"}):
            intro, window = session.start_intro(**settings)
            run(["xdotool", "windowclose", window], session.env)
            how = "another client destroyed the window (%s)" % (settings or "the default renderer")
            expect_clean_exit(intro, how)
            errors = intro.stderr.read()
            expect(errors == b"", "after %s the program wrote to standard error: %r" % (how, errors[:200]))


class ForeignWindow:
    """A window of another client, as a screensaver daemon makes one for its
    hacks: magenta until something draws into it; it can be resized and
    destroyed."""

    def __init__(self, display_name, x, y, width, height):
        self.x11 = x11 = ctypes.CDLL(ctypes.util.find_library("X11"))
        x11.XOpenDisplay.restype = ctypes.c_void_p
        x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
        x11.XDefaultRootWindow.restype = ctypes.c_ulong
        x11.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
        x11.XCreateSimpleWindow.restype = ctypes.c_ulong
        x11.XCreateSimpleWindow.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int, ctypes.c_uint,
                                            ctypes.c_uint, ctypes.c_uint, ctypes.c_ulong, ctypes.c_ulong]
        x11.XMoveResizeWindow.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int, ctypes.c_uint,
                                          ctypes.c_uint]
        for name in ("XMapRaised", "XDestroyWindow"):
            getattr(x11, name).argtypes = [ctypes.c_void_p, ctypes.c_ulong]
        x11.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
        x11.XCloseDisplay.argtypes = [ctypes.c_void_p]
        self.display = x11.XOpenDisplay(display_name.encode())
        expect(self.display, "cannot connect to " + display_name)
        self.id = x11.XCreateSimpleWindow(self.display, x11.XDefaultRootWindow(self.display), x, y, width, height, 0, 0,
                                          0xFF00FF)
        x11.XMapRaised(self.display, self.id)
        x11.XSync(self.display, False)

    def move_resize(self, x, y, width, height):
        self.x11.XMoveResizeWindow(self.display, self.id, x, y, width, height)
        self.x11.XSync(self.display, False)

    def destroy(self):
        self.x11.XDestroyWindow(self.display, self.id)
        self.x11.XSync(self.display, False)
        self.x11.XCloseDisplay(self.display)


def test_in_a_screensaver_window():
    """As an X screensaver: given another client's window by -window-id, or
    by -root with XSCREENSAVER_WINDOW, the picture fills that window at 4:3
    (following it when it is resized), and the run ends when it is destroyed."""
    with Session(window_manager=False) as session:
        for arguments, settings in ((["-window-id"], {}), (["-root"], {"XSCREENSAVER_WINDOW": None})):
            given = ForeignWindow(session.env["DISPLAY"], 200, 100, 900, 500)
            if arguments == ["-window-id"]:
                arguments = arguments + [hex(given.id)]
            else:
                settings = {"XSCREENSAVER_WINDOW": str(given.id)}
            intro = subprocess.Popen([PROGRAM] + arguments, env=dict(session.env, **settings), stdout=subprocess.PIPE,
                                     stderr=subprocess.PIPE)
            session.processes.append(intro)
            where = "%s %s" % (" ".join(arguments), settings or "")
            for area in ((200, 100, 900, 500), (60, 40, 500, 700)):
                if area != (200, 100, 900, 500):
                    given.move_resize(*area)
                picture = Picture(*area)

                def backdrop_shown():
                    expect(intro.poll() is None, "%s: the program ended on its own with status %s"
                           % (where, intro.returncode))
                    session.last_shot = screenshot(session.env)
                    return session.last_shot.pixel(picture.screen_x(160), picture.screen_y(190)) == PLAIN

                wait_for("%s: a frame on the backdrop in the window at %s" % (where, area), backdrop_shown)
                check_picture(session.last_shot, picture, "screensaver window")
            given.destroy()
            expect_clean_exit(intro, "%s: its window was destroyed" % where)
            errors = intro.stderr.read()
            expect(errors == b"", "%s: the program wrote to standard error: %r" % (where, errors[:200]))


def test_without_a_display():
    """No display server, or a video driver that draws into memory only (SDL
    takes those where SDL_VIDEODRIVER names them): one line on standard error
    and status 1, rather than a run nobody sees."""
    base = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER")}
    drivers = ["x11", None, "dummy", "offscreen", "evdev"]
    for extra in ({"SDL_VIDEODRIVER": driver} if driver else {} for driver in drivers):
        where = "with %s" % (extra or "no video driver named")
        try:
            result = run([PROGRAM], dict(base, **extra), timeout=20)
        except subprocess.TimeoutExpired:
            raise Failure("%s: the program was still running after 20 s" % where)
        expect(result.returncode == 1, "%s: status %d, not 1" % (where, result.returncode))
        expect(result.stdout == b"", "%s: the program wrote to standard output" % where)
        lines = result.stderr.decode(errors="replace").splitlines()
        expect(len(lines) == 1 and lines[0].startswith("kettlebarn: cannot open a display"),
               "%s: standard error is not the one line naming the cause: %r" % (where, lines))


TESTS = {
    "without_a_display": test_without_a_display,
    "closing_the_window": test_closing_the_window_ends_the_run,
    "window_destroyed_by_another_client": test_window_destroyed_by_another_client,
    "without_a_window_manager": test_without_a_window_manager,
    "full_screen_window_and_escape": test_full_screen_window_and_escape,
    "through_opengl": test_through_opengl,
    "uncovered_picture_is_redrawn": test_uncovered_picture_is_redrawn,
    "escape_tapped": test_escape_tapped,
    "in_a_screensaver_window": test_in_a_screensaver_window,
}


# What the cases on a virtual screen need beyond the program.
SCREEN_TOOLS = ("Xvfb", "evilwm", "wmctrl", "xdotool", "import")


def main():
    names = sys.argv[3:] or list(TESTS)
    missing = [tool for tool in SCREEN_TOOLS if shutil.which(tool) is None]
    if missing and any(name != "without_a_display" for name in names):
        print("skipped: %s not installed (scripts/setup test installs them)" % ", ".join(missing))
        return 77
    failed = False
    for name in names:
        try:
            TESTS[name]()
            print("ok  ", name)
        except Failure as failure:
            failed = True
            print("FAIL", name + ":", failure)
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
