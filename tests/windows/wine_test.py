#!/usr/bin/env python3
"""kettlebarn.exe under Wine, on the desktop test's virtual 16:9 X screen with
a window manager: the picture full screen at 4:3 between black bars with the
backdrop's colours where they belong, the cursor hidden over it, the switch to
a 960 x 720 window, Escape, closing the window and another X client destroying
it ending the run with status 0; the frame-dump variant's pages against the
native frames, also re-branded with other adverts; the runtime error when a
page request fails; a damaged advert refused; and the program as Windows'
screensaver, kettlebarn.scr: full screen until a key, a click or a move of
the mouse, the preview in another program's window, and the settings box.
Each run has a Wine prefix of its own in a temporary folder: 64-bit (win64)
as on 64-bit Windows, or 32-bit (win32) as on 32-bit Windows. The programs are 32-bit, so either needs
Wine's 32-bit loader; exits 77 (skipped) where that, Wine or Xvfb is not
installed.

    wine_test.py BUILD_WINDOWS_DIR PATH_TO_INTRO_FACTS FRAME_DUMP_CHECK win64|win32 TEST_NAME...
"""
import json
import os
import shutil
import subprocess
import sys
import tempfile
import time

WINE = shutil.which("wine")
if WINE is None or shutil.which("Xvfb") is None:
    print("skipped: Wine or Xvfb is not installed (scripts/setup test installs them)")
    sys.exit(77)
# Where Debian's wine32 (an i386 package, on a machine with the i386
# architecture added) puts its loader.
if not os.access("/usr/lib/wine/wine", os.X_OK):
    print("skipped: 32-bit Wine is not installed: wine32:i386 (scripts/setup test installs it)")
    sys.exit(77)

BUILD, FACTS_PROGRAM, FRAME_CHECK, WINE_ARCH = sys.argv[1:5]
CASES = sys.argv[5:]
# The desktop test's screen, screenshots and picture checks, for this program.
sys.argv = [sys.argv[0], os.path.join(BUILD, "kettlebarn.exe"), FACTS_PROGRAM]
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
import desktop_test as desk  # noqa: E402
from desktop_test import Failure, expect  # noqa: E402


class WineSession(desk.Session):
    """The virtual screen, and a Wine prefix made for this run."""

    def __enter__(self):
        super().__enter__()
        self.prefix = tempfile.mkdtemp(prefix="kettlebarn-wine-")
        # No debug channels: Wine's notes would go to the program's standard
        # error. No Mono or Gecko: the prefix is ready in seconds.
        self.env.update(WINEPREFIX=self.prefix, WINEARCH=WINE_ARCH, WINEDEBUG="-all",
                        WINEDLLOVERRIDES="mscoree,mshtml=")
        result = desk.run(["wineboot", "--init"], self.env, timeout=120)
        expect(result.returncode == 0, "wineboot failed: %s" % result.stderr.decode(errors="replace"))
        return self

    def __exit__(self, *details):
        try:
            desk.run(["wineserver", "-k"], self.env, timeout=30)
        finally:
            super().__exit__(*details)
            shutil.rmtree(self.prefix, ignore_errors=True)

    def start_exe(self, name, *arguments):
        # Files, not pipes: Wine's own processes outlive the program and would
        # hold a pipe open.
        output, errors = tempfile.TemporaryFile(), tempfile.TemporaryFile()
        intro = subprocess.Popen([WINE, os.path.join(BUILD, name)] + list(arguments), env=self.env, stdout=output,
                                 stderr=errors)
        intro.output, intro.errors = output, errors
        self.processes.append(intro)
        return intro

    def find_window(self, process, title):
        """The visible window of that title, once there, while the process runs."""

        def find():
            expect(process.poll() is None, "the program ended on its own with status %s: %s"
                   % (process.returncode, written(process.errors).decode(errors="replace")))
            found = desk.run(["xdotool", "search", "--onlyvisible", "--name", "^%s$" % title], self.env).stdout.split()
            return found[0].decode() if found else None

        return desk.wait_for("the window " + title, find, timeout=60)

    def start_intro(self, name="kettlebarn.exe", *arguments):
        """Starts the program and waits until it shows backdrop frames full
        screen. Returns the process and its window."""
        intro = self.start_exe(name, *arguments)
        window = self.find_window(intro, "kettlebarn")
        full = (desk.SCREEN_WIDTH, desk.SCREEN_HEIGHT)
        desk.wait_for("the window to fill the screen", lambda: desk.window_size(self.env, window) == full)
        picture = desk.Picture(0, 0, *full)

        def backdrop_shown():
            self.last_shot = desk.screenshot(self.env)
            return self.last_shot.pixel(picture.screen_x(160), picture.screen_y(190)) == desk.PLAIN

        try:
            desk.wait_for("a frame on the backdrop", backdrop_shown)
        except Failure:
            self.last_shot.save("wine_test_no_backdrop.ppm")
            raise
        return intro, window


def written(file):
    file.seek(0)
    return file.read()


def windows_path(path):
    """The path as the programs under Wine name it: drive Z: is the root."""
    return "Z:" + os.path.abspath(path).replace("/", "\\")


def expect_clean_exit(intro, how):
    # Twenty seconds: under load Wine may take that long; a run that does not
    # end at all still fails.
    try:
        status = intro.wait(timeout=20)
    except subprocess.TimeoutExpired:
        raise Failure("the program was still running 20 s after " + how)
    expect(status == 0, "after %s the program ended with status %d" % (how, status))
    expect(written(intro.output) == b"", "the program wrote to standard output")


def test_full_screen_window_and_escape():
    with WineSession() as session:
        intro, window = session.start_intro()
        first = desk.screenshot(session.env)
        desk.check_picture(first, desk.Picture(0, 0, desk.SCREEN_WIDTH, desk.SCREEN_HEIGHT), "full screen")
        time.sleep(0.3)
        expect(desk.screenshot(session.env).data != first.data, "the picture stood still for 0.3 s")
        expect(not desk.cursor_shown(session.env["DISPLAY"]), "the mouse cursor shows over the full screen picture")

        session.key(window, "alt+Return")
        desk.wait_for("a window of 960 x 720", lambda: desk.window_size(session.env, window) == (960, 720))
        framed = desk.Picture(*desk.window_geometry(session.env, window))

        def picture_fits():
            shot = desk.screenshot(session.env)
            try:
                desk.check_bars(shot, framed)
            except Failure:
                return False
            return shot.pixel(framed.screen_x(160), framed.screen_y(190)) == desk.PLAIN

        desk.wait_for("the picture in the window", picture_fits, timeout=30)
        desk.check_picture(desk.screenshot(session.env), framed, "window")

        session.key(window, "F11")
        desk.wait_for("full screen again",
                      lambda: desk.window_size(session.env, window) == (desk.SCREEN_WIDTH, desk.SCREEN_HEIGHT))
        expect(intro.poll() is None, "the switches ended the run")
        session.key(window, "Escape", action="keydown")
        expect_clean_exit(intro, "Escape")


def test_closing_the_window():
    with WineSession() as session:
        intro, window = session.start_intro()
        desk.ask_window_to_close(session.env["DISPLAY"], window)
        expect_clean_exit(intro, "the window was closed")


def test_window_destroyed_by_another_client():
    """Another client destroys the program's X window outright (xdotool
    windowclose, a session manager): the run ends as after a close."""
    with WineSession() as session:
        intro, window = session.start_intro()
        desk.run(["xdotool", "windowclose", window], session.env)
        expect_clean_exit(intro, "another client destroyed the window")


def test_failed_page_requests():
    """The tests' variant whose N-th page request fails: the runtime error
    line exact to the byte, naming the start-up step, and status 203."""
    with WineSession() as session:
        for request in (1, 2):
            env = dict(session.env, KETTLEBARN_FAIL_PAGE_REQUEST=str(request))
            result = desk.run([WINE, os.path.join(BUILD, "kettlebarn-failing-pages.exe")], env, timeout=60)
            expected = b"Runtime error 203 at 0000:%04d.\r\n" % (request + 3)
            expect(result.returncode == 203, "request %d failing: status %d, not 203" % (request, result.returncode))
            expect(result.stdout == expected, "request %d failing: standard output %r, not %r"
                   % (request, result.stdout, expected))
            expect(result.stderr == b"", "request %d failing: standard error %r" % (request, result.stderr))


def test_frames_equal_native_frames():
    facts = desk.FACTS
    cycle = facts["framesInFirstCycle"]
    frames = sorted({0, 1, 40, 230, 300, 1000, 2000, cycle - 1, cycle})
    with WineSession() as session, tempfile.TemporaryDirectory() as work:
        result = subprocess.run([WINE, os.path.join(BUILD, "kettlebarn-frames.exe")] + [str(f) for f in frames],
                                env=session.env, cwd=work, capture_output=True, timeout=300)
        expect(result.returncode == 0, "the frame-dump program ended with status %d" % result.returncode)
        expect(result.stdout == b"", "the frame-dump program wrote to standard output: %r" % result.stdout[:200])
        check = subprocess.run([FRAME_CHECK, work] + [str(f) for f in frames], capture_output=True, text=True)
        print(check.stdout, end="")
        expect(check.returncode == 0, "the pages differ from the native frames")


def test_rebranded_frames_equal_native_frames():
    """The frame-dump variant re-branded with each test advert, against the
    native frames of that advert (KETTLEBARN_ADVERT_TOOL re-brands,
    KETTLEBARN_TEST_ADVERTS lists the folders)."""
    tool = os.environ["KETTLEBARN_ADVERT_TOOL"]
    with WineSession() as session:
        for advert in os.environ["KETTLEBARN_TEST_ADVERTS"].split(os.pathsep):
            facts = json.loads(subprocess.run([FACTS_PROGRAM, "--advert", advert], capture_output=True,
                                              check=True).stdout)
            cycle = facts["framesInFirstCycle"]
            frames = [str(f) for f in sorted({0, 1, 40, 1000, facts["firstLineWholeFrame"], cycle - 1, cycle})]
            with tempfile.TemporaryDirectory() as work:
                program = os.path.join(work, "kettlebarn-frames.exe")
                shutil.copy(os.path.join(BUILD, "kettlebarn-frames.exe"), program)
                subprocess.run([tool, "rebrand", advert, program], check=True, capture_output=True)
                result = subprocess.run([WINE, program] + frames, env=session.env, cwd=work, capture_output=True,
                                        timeout=300)
                expect(result.returncode == 0, "%s: the frame-dump program ended with status %d"
                       % (advert, result.returncode))
                check = subprocess.run([FRAME_CHECK, "--advert", advert, work] + frames, capture_output=True,
                                       text=True)
                print(check.stdout, end="")
                expect(check.returncode == 0, "%s: the pages differ from the native frames" % advert)


def test_damaged_advert():
    """kettlebarn.exe whose advert block fails each check in turn: one line
    on standard output naming it, status 3, no window."""
    damage = os.environ["KETTLEBARN_DAMAGE_TOOL"]
    faults = {"tag": b"missing", "version": b"version", "size": b"sizes", "checksum": b"checksum", "limits": b"limits"}
    with WineSession() as session, tempfile.TemporaryDirectory() as work:
        for fault, word in faults.items():
            program = os.path.join(work, fault + ".exe")
            subprocess.run([damage, os.path.join(BUILD, "kettlebarn.exe"), program, fault], check=True)
            result = desk.run([WINE, program], session.env, timeout=60)
            print(fault + ":", result.stdout.decode(errors="replace").strip())
            expect(result.returncode == 3, "%s: status %d, not 3" % (fault, result.returncode))
            lines = result.stdout.split(b"\r\n")
            expect(len(lines) == 2 and lines[1] == b"" and lines[0].startswith(b"kettlebarn: the advert block ")
                   and word in lines[0], "%s: standard output %r" % (fault, result.stdout))


def test_screen_saver():
    """kettlebarn.scr /s, and the other forms of the switch: the picture full
    screen with the cursor hidden, standing a move of the mouse by a few
    pixels; a wider move, a key or a click ends it with status 0."""
    endings = [("/s", "a move of the mouse", ["mousemove", "1100", "700"]),
               ("/S", "a key", ["key", "space"]),
               ("-s", "a click", ["click", "1"])]
    with WineSession() as session:
        for switch, how, action in endings:
            desk.run(["xdotool", "mousemove", "960", "540"], session.env)
            saver, window = session.start_intro("kettlebarn.scr", switch)
            desk.check_picture(desk.screenshot(session.env), desk.Picture(0, 0, desk.SCREEN_WIDTH, desk.SCREEN_HEIGHT),
                               "screensaver " + switch)
            expect(not desk.cursor_shown(session.env["DISPLAY"]), "%s: the mouse cursor shows" % switch)
            desk.run(["xdotool", "mousemove", "963", "536"], session.env)
            time.sleep(0.5)
            expect(saver.poll() is None, "%s: a move of the mouse by 3 and 4 pixels ended the screensaver" % switch)
            desk.run(["xdotool"] + action, session.env)
            expect_clean_exit(saver, "%s: %s" % (switch, how))


PREVIEW_MARGIN = 20  # the white frame around the preview in the tests' preview window (preview_window.h)


def find_preview_window(session, process, width, height):
    """The tests' preview window of `process`, at its size. Returns the
    window and the screen area of the preview in it."""
    window = session.find_window(process, "kettlebarn preview host")
    x, y, outer_width, outer_height = desk.wait_for("the preview window's place",
                                                    lambda: desk.window_geometry(session.env, window))
    expect((outer_width, outer_height) == (width + 2 * PREVIEW_MARGIN, height + 2 * PREVIEW_MARGIN),
           "the preview window is %d x %d" % (outer_width, outer_height))
    return window, (x + PREVIEW_MARGIN, y + PREVIEW_MARGIN, width, height)


def check_preview_picture(session, area, where):
    """The picture moving at 4:3 in the preview's area, and the white frame
    around it untouched."""
    picture = desk.Picture(*area)
    white = (255, 255, 255)

    def backdrop_shown():
        session.last_shot = desk.screenshot(session.env)
        return session.last_shot.pixel(picture.screen_x(160), picture.screen_y(190)) == desk.PLAIN

    try:
        desk.wait_for("the picture in the " + where, backdrop_shown)
        shot = session.last_shot
        desk.check_bars(shot, picture)
        desk.check_plain_rows(shot, picture)
        if picture.height >= 200:
            desk.check_grid(shot, picture)
        x, y, width, height = area
        frame = (x - PREVIEW_MARGIN, y - PREVIEW_MARGIN, width + 2 * PREVIEW_MARGIN, height + 2 * PREVIEW_MARGIN)
        around = [shot.pixel(i, j) for i in range(frame[0], frame[0] + frame[2]) for j in range(frame[1], frame[1] + frame[3])
                  if not (x <= i < x + width and y <= j < y + height)]
        expect(all(pixel == white for pixel in around), "the window around the preview was drawn on")
    except Failure as failure:
        session.last_shot.save("wine_test_%s.ppm" % where.replace(" ", "_"))
        raise Failure("%s: %s" % (where, failure))

    def picture_rows(shot):
        return [shot.row(row, picture.x, picture.width) for row in range(picture.y, picture.y + picture.height)]

    before = picture_rows(shot)
    desk.wait_for("the %s to move" % where, lambda: picture_rows(desk.screenshot(session.env)) != before, timeout=30)


def test_screen_saver_preview():
    """kettlebarn.scr /p HWND, the preview in a window of another program's
    (kettlebarn-preview-host.exe), at the settings' size and larger: a
    visible window of the screensaver's that fills the preview; closing the
    window takes the preview with it and ends the run with status 0. Wine 8
    draws nothing that a window shows inside another process's window, so
    the picture is looked at in the variant that previews itself in such a
    window of its own: at 4:3 inside the preview, moving, the frame around
    it untouched, and the run ending with status 0 when the window goes."""
    with WineSession() as session:
        for width, height in ((152, 112), (400, 240)):
            where = "preview %d x %d" % (width, height)
            host = session.start_exe("kettlebarn-preview-host.exe",
                                     windows_path(os.path.join(BUILD, "kettlebarn.scr")), str(width), str(height))
            window, _ = find_preview_window(session, host, width, height)

            def report():
                expect(host.poll() is None, "%s: the host ended with status %s" % (where, host.returncode))
                lines = [line for line in written(host.output).decode().splitlines() if line.startswith("preview ")]
                return lines[0].split()[1:] if lines else None

            fields = desk.wait_for("a window of the screensaver in the " + where, report, timeout=60)
            expected = ["0", "0", str(width), str(height), "visible", "kettlebarn", "screensaver"]
            expect(fields == expected, "%s: the screensaver's window in it: %s, not %s"
                   % (where, " ".join(fields), " ".join(expected)))
            desk.ask_window_to_close(session.env["DISPLAY"], window)
            try:
                status = host.wait(timeout=20)
            except subprocess.TimeoutExpired:
                raise Failure("%s: the host still ran 20 s after its window was closed" % where)
            meaning = {100: "the screensaver still ran 10 s after the preview went",
                       101: "the screensaver ended before the preview went"}
            expect(status == 0, "%s: %s" % (where, meaning.get(status, "the screensaver ended with status %d" % status)))

            intro = session.start_exe("kettlebarn-preview-in-process.exe", str(width), str(height))
            window, area = find_preview_window(session, intro, width, height)
            check_preview_picture(session, area, where + " of its own")
            desk.ask_window_to_close(session.env["DISPLAY"], window)
            expect_clean_exit(intro, where + ": its window was closed")


def test_screen_saver_settings():
    """/c, /c with the settings' window, and kettlebarn.scr without an
    argument (Windows' convention): a small window that says there are no
    settings, which Enter closes with status 0. (kettlebarn.exe without an
    argument plays the intro: the cases above.)"""
    with WineSession() as session:
        for name, arguments in (("kettlebarn.scr", ["/c"]), ("kettlebarn.scr", []), ("kettlebarn.exe", ["/C:1234"])):
            how = " ".join([name] + arguments)
            box = session.start_exe(name, *arguments)
            window = session.find_window(box, "kettlebarn")
            size = desk.wait_for("the size of the window", lambda: desk.window_size(session.env, window))
            expect(size[0] < 960 and size[1] < 540, "%s: a window of %d x %d, not a small one" % (how, *size))
            session.key(window, "Return")
            expect_clean_exit(box, how + ": Enter")


TESTS = {
    "full_screen_window_and_escape": test_full_screen_window_and_escape,
    "closing_the_window": test_closing_the_window,
    "window_destroyed_by_another_client": test_window_destroyed_by_another_client,
    "failed_page_requests": test_failed_page_requests,
    "frames_equal_native_frames": test_frames_equal_native_frames,
    "rebranded_frames_equal_native_frames": test_rebranded_frames_equal_native_frames,
    "damaged_advert": test_damaged_advert,
    "screen_saver": test_screen_saver,
    "screen_saver_preview": test_screen_saver_preview,
    "screen_saver_settings": test_screen_saver_settings,
}


def main():
    failed = False
    for name in CASES or TESTS:
        try:
            TESTS[name]()
            print("ok  ", name)
        except Failure as failure:
            failed = True
            print("FAIL", name + ":", failure)
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
