#!/usr/bin/env python3
"""kettlebarn.exe under Wine, on the desktop test's virtual 16:9 X screen with
a window manager: the picture full screen at 4:3 between black bars with the
backdrop's colours where they belong, the cursor hidden over it, the switch to
a 960 x 720 window, Escape, closing the window and another X client destroying
it ending the run with status 0; the frame-dump variant's pages against the
native frames, also re-branded with other adverts; the runtime error when a
page request fails; and a damaged advert refused. Each run has a Wine prefix
of its own in a temporary folder: 64-bit (win64) as on 64-bit Windows, or
32-bit (win32) as on 32-bit Windows. The programs are 32-bit, so either needs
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

    def start_exe(self, name):
        # Files, not pipes: Wine's own processes outlive the program and would
        # hold a pipe open.
        output, errors = tempfile.TemporaryFile(), tempfile.TemporaryFile()
        intro = subprocess.Popen([WINE, os.path.join(BUILD, name)], env=self.env, stdout=output, stderr=errors)
        intro.output, intro.errors = output, errors
        self.processes.append(intro)
        return intro

    def start_intro(self):
        """Starts kettlebarn.exe and waits until it shows backdrop frames
        full screen. Returns the process and its window."""
        intro = self.start_exe("kettlebarn.exe")

        def find_window():
            expect(intro.poll() is None, "the program ended on its own with status %s: %s"
                   % (intro.returncode, written(intro.errors).decode(errors="replace")))
            found = desk.run(["xdotool", "search", "--onlyvisible", "--name", "^kettlebarn$"], self.env).stdout.split()
            return found[0].decode() if found else None

        window = desk.wait_for("the program's window", find_window, timeout=60)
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


def expect_clean_exit(intro, how):
    try:
        status = intro.wait(timeout=5)
    except subprocess.TimeoutExpired:
        raise Failure("the program was still running 5 s after " + how)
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

        desk.wait_for("the picture in the window", picture_fits, timeout=10)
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


TESTS = {
    "full_screen_window_and_escape": test_full_screen_window_and_escape,
    "closing_the_window": test_closing_the_window,
    "window_destroyed_by_another_client": test_window_destroyed_by_another_client,
    "failed_page_requests": test_failed_page_requests,
    "frames_equal_native_frames": test_frames_equal_native_frames,
    "rebranded_frames_equal_native_frames": test_rebranded_frames_equal_native_frames,
    "damaged_advert": test_damaged_advert,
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
