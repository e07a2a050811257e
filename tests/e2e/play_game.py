#!/usr/bin/python3
"""Plays Tolvesk in its real window, as a player would, on the X display it is given.

Run under Xvfb and a private D-Bus session (see CMakeLists.txt): the mouse and keys go
through xdotool, the picture is read from `import -window root` screenshots, and the
three status labels and the version box are read through the accessibility bus. The
play area is found in the screenshot as the black 643 x 294 rectangle, so the game
needs no hook of its own.

Every screenshot of a failing run is kept in the artifacts directory.
"""

import argparse
import os
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import time

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi  # noqa: E402

PLAY_W, PLAY_H = 643, 294
PLAY_IN_CLIENT = (10, 37)  # the play area's top-left corner in client pixels
BOW_IN_CLIENT = (553, 184)  # the bow's centre at the start of a game (right - 100, middle)
START_IN_CLIENT = (331, 211)  # centres of the drawn buttons
EXIT_IN_CLIENT = (333, 285)
STOP_IN_CLIENT = (604, 352)
TITLE_BOX = (172, 84, 487, 151)  # the title box in client pixels
TITLE_FILL = (0xFF, 0xF0, 0xF0)
BUTTON_FILL = (0xFA, 0xFA, 0xFA)
PANEL_FILL = (0x8C, 0x8C, 0x8C)
RESULT_PAUSE_S = 2.0

SJIS_COMMENT = "; ハイスコアの記録です".encode("cp932")
SETTINGS_LINES = [
    b"; Tolvesk settings",
    SJIS_COMMENT,
    b"[Score]",
    b"Score1=150  ; best so far",
    b"Score2=0",
    b"Score3=0",
    b"Score4=0",
    b"Score5=0",
]


class Failure(Exception):
    pass


class Game:
    """The game process in a directory of its own, with its window and screenshots."""

    def __init__(self, exe, artifacts, settings, scale=1):
        self.dir = tempfile.mkdtemp(prefix="tolvesk-e2e-")
        self.exe = os.path.join(self.dir, "tolvesk")
        shutil.copy2(exe, self.exe)
        self.settings_path = os.path.join(self.dir, "Setting.ini")
        if settings is not None:
            with open(self.settings_path, "wb") as f:
                f.write(settings)
        self.artifacts = artifacts
        self.scale = scale
        self.shots = 0
        self.proc = None
        self.wid = None
        self.origin = None

    def start(self):
        env = dict(os.environ)
        env.update(GDK_SCALE=str(self.scale), GDK_DPI_SCALE="1", GTK_THEME="Adwaita", GDK_BACKEND="x11",
                   LANG="C.UTF-8", LC_ALL="C.UTF-8")
        env.pop("NO_AT_BRIDGE", None)
        self.proc = subprocess.Popen([self.exe], cwd="/", env=env)
        self.wid = wait_for(lambda: self.find_window(), 10, "the game's window to appear")
        self.focus()
        self.origin = wait_for(self.find_play_area, 10, "the black play area")

    def find_window(self):
        out = run(["xdotool", "search", "--onlyvisible", "--pid", str(self.proc.pid)], check=False)
        ids = out.split()
        return ids[0] if ids else None

    def focus(self):
        run(["xdotool", "windowfocus", "--sync", self.wid])

    def screenshot(self, name):
        self.shots += 1
        path = os.path.join(self.artifacts, "%02d-%s.ppm" % (self.shots, name))
        run(["import", "-window", "root", "-depth", "8", path])
        return Picture(path)

    def find_play_area(self):
        k = self.scale
        left_top = self.screenshot("find-play-area").find_black_rect(PLAY_W * k, PLAY_H * k)
        if left_top is None:
            return None
        return (left_top[0] - PLAY_IN_CLIENT[0] * k, left_top[1] - PLAY_IN_CLIENT[1] * k)

    def screen(self, x, y):
        """Client pixels to screen pixels."""
        return (self.origin[0] + x * self.scale, self.origin[1] + y * self.scale)

    def click(self, x, y):
        sx, sy = self.screen(x, y)
        run(["xdotool", "mousemove", "--sync", str(sx), str(sy), "click", "1"])

    def shoot(self, dx, dy):
        """Presses on the bow, pulls the string back by (dx, dy) and lets go."""
        bx, by = self.screen(*BOW_IN_CLIENT)
        args = ["xdotool", "mousemove", "--sync", str(bx), str(by), "mousedown", "1"]
        for step in (1, 2, 3, 4):
            args += ["mousemove", str(bx + dx * step // 4), str(by + dy * step // 4),
                     "sleep", "0.03"]
        args += ["mouseup", "1"]
        run(args)

    def key(self, *keys):
        run(["xdotool", "key", "--clearmodifiers"] + list(keys))

    def wait_exit(self, timeout):
        try:
            return self.proc.wait(timeout)
        except subprocess.TimeoutExpired:
            raise Failure("the game did not end within %.1f s" % timeout)

    def settings(self):
        with open(self.settings_path, "rb") as f:
            return f.read()

    def leftovers(self):
        """Processes still running from the game's directory."""
        found = []
        for pid in filter(str.isdigit, os.listdir("/proc")):
            try:
                if os.readlink("/proc/%s/exe" % pid).startswith(self.dir):
                    found.append(int(pid))
            except OSError:
                pass
        return found

    def close(self):
        if self.proc is not None and self.proc.poll() is None:
            self.proc.kill()
            self.proc.wait()
        shutil.rmtree(self.dir, ignore_errors=True)


class Picture:
    """A screenshot as RGB rows, read from a binary PPM file."""

    def __init__(self, path):
        with open(path, "rb") as f:
            data = f.read()
        m = re.match(rb"P6\s+(\d+)\s+(\d+)\s+(\d+)\s", data)
        self.width, self.height = int(m.group(1)), int(m.group(2))
        self.pixels = data[m.end():]

    def at(self, x, y):
        i = (y * self.width + x) * 3
        return tuple(self.pixels[i:i + 3])

    def is_black(self, x, y):
        return 0 <= x < self.width and 0 <= y < self.height and self.at(x, y) == (0, 0, 0)

    def find_black_rect(self, w, h):
        """The top-left corner of a black w x h rectangle with no black around its corner."""
        black = b"\0\0\0"
        row_run = black * w
        for y in range(self.height - h + 1):
            row = self.pixels[y * self.width * 3:(y + 1) * self.width * 3]
            start = row.find(row_run)
            while start != -1:
                if start % 3 == 0:
                    x = start // 3
                    if (not self.is_black(x - 1, y) and not self.is_black(x, y - 1)
                            and not self.is_black(x + w, y) and not self.is_black(x, y + h)
                            and all(self.is_black(x, yy) for yy in range(y, y + h))
                            and all(self.is_black(x + w - 1, yy) for yy in range(y, y + h))
                            and all(self.is_black(xx, y + h - 1) for xx in range(x, x + w))):
                        return (x, y)
                start = row.find(row_run, start + 1)
        return None

    def share_of(self, colour, rect):
        """How much of rect (screen pixels) is exactly the colour."""
        x0, y0, x1, y1 = rect
        hits = sum(1 for y in range(y0, y1) for x in range(x0, x1) if self.at(x, y) == colour)
        return hits / float((x1 - x0) * (y1 - y0))

    def longest_run(self, colour, rect):
        x0, y0, x1, y1 = rect
        best = 0
        for y in range(y0, y1, 2):
            run_len = 0
            for x in range(x0, x1):
                run_len = run_len + 1 if self.at(x, y) == colour else 0
                best = max(best, run_len)
        return best


def run(args, check=True):
    result = subprocess.run(args, stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
    if check and result.returncode != 0:
        raise Failure("%s failed: %s" % (" ".join(args), result.stderr.strip()))
    return result.stdout


def wait_for(probe, timeout, what, interval=0.1):
    deadline = time.monotonic() + timeout
    while True:
        value = probe()
        if value:
            return value
        if time.monotonic() > deadline:
            raise Failure("timed out waiting for " + what)
        time.sleep(interval)


def check(condition, message):
    if not condition:
        raise Failure(message)


# ---- the accessibility bus: labels and windows by their text

def app_node(pid):
    desktop = Atspi.get_desktop(0)
    for i in range(desktop.get_child_count()):
        app = desktop.get_child_at_index(i)
        if app is not None and app.get_process_id() == pid:
            return app
    return None


def walk(node):
    if node is None:
        return
    yield node
    for i in range(node.get_child_count()):
        yield from walk(node.get_child_at_index(i))


def texts(pid, role):
    app = app_node(pid)
    return [n.get_name() for n in walk(app) if n.get_role_name() == role] if app else []


def labels(pid):
    """The three status labels by their meaning."""
    found = {}
    for text in texts(pid, "label"):
        for key, prefix in (("best", "ハイスコア："), ("left", "残り:"), ("score", "スコア:")):
            if text.startswith(prefix):
                found[key] = text
    return found


def find_node(pid, role, name):
    app = app_node(pid)
    for node in walk(app):
        if node.get_role_name() == role and node.get_name() == name:
            return node
    return None


# ---- what the player sees

def check_title_screen(game, best):
    pic = game.screenshot("title")
    ox, oy = game.origin
    check(pic.is_black(ox + 20, oy + 50) and pic.is_black(ox + 640, oy + 320),
          "the play area is not black")
    tl, tt, tr, tb = TITLE_BOX
    check(pic.share_of(TITLE_FILL, (ox + tl + 4, oy + tt + 4, ox + tr - 4, oy + tb - 4)) > 0.5,
          "no title box")
    for name, (cx, cy) in (("Start", START_IN_CLIENT), ("Exit", EXIT_IN_CLIENT)):
        check(pic.share_of(BUTTON_FILL, (ox + cx - 60, oy + cy - 20, ox + cx + 60, oy + cy + 20))
              > 0.5, "no %s button" % name)
    expected = {"best": "ハイスコア：%d" % best, "left": "残り:5 本です。", "score": "スコア:0 点"}
    wait_for(lambda: labels(game.proc.pid) == expected, 5,
             "the labels %s (they read %s)" % (expected, labels(game.proc.pid)))


def title_is_back(game):
    pic = game.screenshot("waiting-for-title")
    ox, oy = game.origin
    tl, tt, tr, tb = TITLE_BOX
    return pic.share_of(TITLE_FILL, (ox + tl + 4, oy + tt + 4, ox + tr - 4, oy + tb - 4)) > 0.5


def result_panel_shown(game):
    pic = game.screenshot("waiting-for-result")
    ox, oy = game.origin
    return pic.longest_run(PANEL_FILL, (ox + 10, oy + 37, ox + 653, oy + 331)) > 200


def start_game(game):
    game.click(*START_IN_CLIENT)
    wait_for(lambda: labels(game.proc.pid).get("left") == "残り:5 本です。"
             and not title_is_back(game), 5, "the play screen")


# Pulls that send the shaft towards the target's side of the board, and pulls that send
# it straight out of the play area (no score, whatever the target does).
AIMED_PULLS = [(75, 15), (80, 10), (70, 20), (75, 5), (85, 15)]
WILD_PULLS = [(-10, 120)] * 5


def scenario_round(game):
    """A whole game: title screen, five shots, the result, the title again, Escape."""
    game.start()
    # Desktops match the window to org.tolvesk.Tolvesk.desktop by its class.
    wm_class = run(["xprop", "-id", game.wid, "WM_CLASS"])
    check('"org.tolvesk.Tolvesk", "org.tolvesk.Tolvesk"' in wm_class, "window class: " + wm_class)
    check_title_screen(game, 150)
    start_game(game)
    for dx, dy in AIMED_PULLS:
        game.shoot(dx, dy)
        time.sleep(0.4)
    game.screenshot("five-shots")
    wait_for(lambda: labels(game.proc.pid).get("left") == "残り:0 本です。", 5,
             "the quiver to be empty")
    wait_for(lambda: result_panel_shown(game), 15, "the result panel")
    shown_at = time.monotonic()
    score_text = labels(game.proc.pid).get("score", "")
    m = re.fullmatch(r"スコア:(\d+) 点", score_text)
    check(m is not None, "unreadable score label %r" % score_text)
    score = int(m.group(1))
    best = score if score > 150 else 150
    wait_for(lambda: title_is_back(game), 6, "the title screen after the result")
    back_after = time.monotonic() - shown_at
    check(1.2 <= back_after <= 3.5, "the title came back %.2f s after the result" % back_after)
    wait_for(lambda: labels(game.proc.pid).get("best") == "ハイスコア：%d" % best, 3,
             "the best-score label to show %d" % best)
    # The title screen keeps showing the last game's figures.
    check(labels(game.proc.pid) == {"best": "ハイスコア：%d" % best, "left": "残り:0 本です。",
                                    "score": score_text},
          "the labels after the game read %s" % labels(game.proc.pid))
    print("score %d, best %d, title back after %.2f s" % (score, best, back_after))

    game.focus()
    game.key("Escape")
    check(game.wait_exit(5) == 0, "the game did not exit with 0")
    expected = list(SETTINGS_LINES)
    expected[3] = b"Score1=%d  ; best so far" % best
    check(game.settings() == b"\r\n".join(expected) + b"\r\n",
          "Setting.ini is wrong:\n%r" % game.settings())


def scenario_version_box(game):
    """The window menu opens the version box; Escape closes it and the game goes on."""
    game.start()
    check_title_screen(game, 150)
    start_game(game)
    # The icon at the left of the caption opens the window menu...
    button = find_node(game.proc.pid, "push button", "ウィンドウ メニュー")
    check(button is not None, "no window-menu button in the caption")
    extents = button.get_extents(Atspi.CoordType.SCREEN)
    run(["xdotool", "mousemove", "--sync", str(extents.x + extents.width // 2),
         str(extents.y + extents.height // 2), "click", "1"])
    wait_for(lambda: find_node(game.proc.pid, "menu item", "Tolvesk のﾊﾞｰｼﾞｮﾝ情報(A)..."), 5,
             "the version entry in the window menu")
    check(find_node(game.proc.pid, "menu item", "閉じる(C)") is not None,
          "the window menu has no Close entry")
    game.screenshot("window-menu")
    game.key("Escape")
    # ... and so does Alt+Space; A is the version entry's access key.
    game.focus()
    game.key("alt+space")
    wait_for(lambda: find_node(game.proc.pid, "menu item", "Tolvesk のﾊﾞｰｼﾞｮﾝ情報(A)..."), 5,
             "the window menu from Alt+Space")
    game.key("a")
    wait_for(lambda: "Tolvesk Version 1.0" in texts(game.proc.pid, "label"), 5,
             "the version box")
    before = game.screenshot("version-box")
    # The game runs on behind the box: the target keeps swinging.
    time.sleep(0.3)
    after = game.screenshot("version-box-later")
    ox, oy = game.origin
    target_strip = (ox + 90, oy + 37, ox + 110, oy + 331)
    check(any(before.at(x, y) != after.at(x, y) for y in range(target_strip[1], target_strip[3])
              for x in range(target_strip[0], target_strip[2])),
          "the game stood still behind the version box")
    game.shoot(-10, 120)  # ignored: the box takes the input
    time.sleep(0.5)
    check(labels(game.proc.pid).get("left") == "残り:5 本です。",
          "the main window took input under the version box")
    box = run(["xdotool", "search", "--onlyvisible", "--name", "Tolveskのﾊﾞｰｼﾞｮﾝ情報"],
              check=False).split()
    check(box, "no window for the version box")
    run(["xdotool", "windowfocus", "--sync", box[0]])
    game.key("Escape")
    wait_for(lambda: "Tolvesk Version 1.0" not in texts(game.proc.pid, "label"), 5,
             "the version box to close")
    game.focus()
    game.shoot(-10, 120)
    wait_for(lambda: labels(game.proc.pid).get("left") == "残り:4 本です。", 5,
             "the main window to take input again")
    game.key("Escape")
    check(game.wait_exit(5) == 0, "the game did not exit with 0")


def scenario_close_in_game(game):
    """Escape in the middle of a game ends the program promptly, and the table is saved."""
    game.start()
    start_game(game)
    game.shoot(*WILD_PULLS[0])
    game.focus()
    began = time.monotonic()
    game.key("Escape")
    check(game.wait_exit(5) == 0, "the game did not exit with 0")
    took = time.monotonic() - began
    check(took < 1.0, "closing during a game took %.2f s" % took)
    check(game.settings() == b"\r\n".join(SETTINGS_LINES) + b"\r\n",
          "Setting.ini changed:\n%r" % game.settings())


def scenario_close_in_pause(game):
    """The close button during the result pause cuts the pause short; the new best is saved."""
    game.start()
    check_title_screen(game, 0)
    start_game(game)
    for dx, dy in WILD_PULLS:
        game.shoot(dx, dy)
        time.sleep(0.15)
    wait_for(lambda: result_panel_shown(game), 15, "the result panel")
    close = find_node(game.proc.pid, "push button", "Close")
    check(close is not None, "no close button in the caption")
    began = time.monotonic()
    close.get_action_iface().do_action(0)
    check(game.wait_exit(5) == 0, "the game did not exit with 0")
    took = time.monotonic() - began
    check(took < 1.5, "closing during the result pause took %.2f s" % took)
    # A first game against an empty table is a new best, even with no hit.
    check(re.search(rb"^\[Score\]\r?\nScore1=0\r?$", game.settings(), re.M) is not None,
          "Setting.ini was not written:\n%r" % game.settings())


def scenario_menu_close(game):
    """F1 is harmless; the window menu's Close, from the keyboard, ends the program like Escape."""
    game.start()
    game.focus()
    game.key("F1")  # there is no help; the key does nothing
    time.sleep(0.3)
    check(game.proc.poll() is None and game.find_window() == game.wid, "F1 disturbed the game")
    game.key("F10")
    wait_for(lambda: find_node(game.proc.pid, "menu item", "閉じる(C)"), 5, "the window menu")
    game.key("c")
    check(game.wait_exit(5) == 0, "the game did not exit with 0")
    check(game.settings() == b"\r\n".join(SETTINGS_LINES) + b"\r\n",
          "Setting.ini changed:\n%r" % game.settings())


def scenario_stop(game):
    """Stop ends a game at once; the next Start plays a fresh one; Exit closes the window."""
    game.start()
    start_game(game)
    game.shoot(*WILD_PULLS[0])
    wait_for(lambda: labels(game.proc.pid).get("left") == "残り:4 本です。", 3, "a shot")
    game.click(*STOP_IN_CLIENT)
    wait_for(lambda: title_is_back(game), 3, "the title screen after Stop")
    start_game(game)  # a fresh quiver of five
    game.click(*STOP_IN_CLIENT)
    wait_for(lambda: title_is_back(game), 3, "the title screen after the second Stop")
    game.click(*EXIT_IN_CLIENT)
    check(game.wait_exit(5) == 0, "Exit did not end the game with 0")
    check(game.settings() == b"\r\n".join(SETTINGS_LINES) + b"\r\n",
          "Setting.ini changed:\n%r" % game.settings())


def scenario_no_capture(game):
    """A release outside the window is not seen: the drag stays open and the next release
    inside the window looses the shaft."""
    game.start()
    start_game(game)
    bx, by = game.screen(*BOW_IN_CLIENT)
    outside_x = game.origin[0] + 900  # right of the 664-pixel client area
    run(["xdotool", "mousemove", "--sync", str(bx), str(by), "mousedown", "1",
         "mousemove", "--sync", str(bx + 60), str(by), "mousemove", "--sync", str(outside_x),
         str(by), "mouseup", "1"])
    time.sleep(0.6)
    check(labels(game.proc.pid).get("left") == "残り:5 本です。",
          "a release outside the window loosed a shaft")
    game.click(BOW_IN_CLIENT[0] + 60, BOW_IN_CLIENT[1] + 100)
    wait_for(lambda: labels(game.proc.pid).get("left") == "残り:4 本です。", 3,
             "the next release inside the window to loose the shaft")
    game.focus()
    game.key("Escape")
    check(game.wait_exit(5) == 0, "the game did not exit with 0")


def scenario_hidpi(game):
    """At twice the pixels per point the picture is drawn at that resolution, not stretched."""
    game.start()
    pic = game.screenshot("hidpi-title")
    ox, oy = game.origin
    tl, tt, tr, tb = TITLE_BOX
    # A 1x picture blown up to 2x is made of uniform 2 x 2 blocks; the title's
    # antialiased letters drawn at 2x are not.
    mixed = 0
    for y in range(oy + 2 * tt, oy + 2 * tb, 2):
        for x in range(ox + 2 * tl, ox + 2 * tr, 2):
            block = {pic.at(x, y), pic.at(x + 1, y), pic.at(x, y + 1), pic.at(x + 1, y + 1)}
            mixed += len(block) > 1
    check(mixed > 100, "the title looks stretched (%d mixed 2 x 2 blocks)" % mixed)
    title_strip = (ox + 2 * tl + 8, oy + 2 * tt + 8, ox + 2 * tl + 40, oy + 2 * tb - 8)
    check(pic.share_of(TITLE_FILL, title_strip) > 0.9, "no title box at 2x")
    # The mouse still speaks in client pixels: Start, clicked at its place on the screen,
    # starts a game.
    game.click(*START_IN_CLIENT)
    wait_for(lambda: game.screenshot("hidpi-play").share_of(TITLE_FILL, title_strip) == 0, 5,
             "the play screen at 2x")
    game.focus()
    game.key("Escape")
    check(game.wait_exit(5) == 0, "the game did not exit with 0")


SCENARIOS = {
    "round": (scenario_round, True),
    "version-box": (scenario_version_box, True),
    "close-in-game": (scenario_close_in_game, True),
    "close-in-pause": (scenario_close_in_pause, False),
    "menu-close": (scenario_menu_close, True),
    "stop": (scenario_stop, True),
    "no-capture": (scenario_no_capture, True),
    "hidpi": (scenario_hidpi, True),
}


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--game", required=True)
    parser.add_argument("--artifacts", required=True)
    parser.add_argument("--keep", action="store_true", help="keep the screenshots of a pass too")
    parser.add_argument("scenario", choices=sorted(SCENARIOS))
    args = parser.parse_args()

    shutil.rmtree(args.artifacts, ignore_errors=True)
    os.makedirs(args.artifacts)
    scenario, with_settings = SCENARIOS[args.scenario]
    settings = b"\r\n".join(SETTINGS_LINES) + b"\r\n" if with_settings else None
    game = Game(args.game, args.artifacts, settings, 2 if args.scenario == "hidpi" else 1)
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(1))
    try:
        scenario(game)
        left = game.leftovers()
        check(not left, "processes left behind: %s" % left)
    except Exception as error:  # noqa: BLE001 - any failure keeps the screenshots
        try:
            game.screenshot("failure")
        except Exception:  # noqa: BLE001
            pass
        print("FAILED: %s" % error)
        print("Screenshots of this run: %s" % args.artifacts)
        game.close()
        return 1
    game.close()
    if not args.keep:
        shutil.rmtree(args.artifacts, ignore_errors=True)
    print("passed: %s" % args.scenario)
    return 0


if __name__ == "__main__":
    sys.exit(main())
