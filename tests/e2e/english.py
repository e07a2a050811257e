#!/usr/bin/python3
"""Plays one round of Tolvesk on an English desktop (en_US.UTF-8) and reads its texts.

The labels, the window menu and the version box are read through the accessibility bus;
a screenshot at the window's 9-point font shows that each label's English text fits
inside its sunken frame. Uses play_game.py's Game, wait_for, check, texts and find_node.
"""

import argparse
import os
import shutil
import subprocess
import sys
import time

from play_game import Game, check, find_node, texts, wait_for

START_IN_CLIENT = (331, 211)
PLAY_RECT = (10, 37, 653, 331)  # the play area in client pixels
PANEL_FILL = (0x8C, 0x8C, 0x8C)
# The three labels' sunken frames in client pixels (left, top, right, bottom).
LABEL_FRAMES = {
    "High score: 150": (10, 10, 158, 23),
    "Arrows: 5 left": (175, 10, 317, 26),
    "Score: 0 pts": (331, 10, 473, 26),
}
INK_MAX = 0x60  # darker than this in all three channels is text


class EnglishGame(Game):
    """The game as an English-speaking player starts it, with its catalogues beside it."""

    def __init__(self, exe, artifacts, settings):
        super().__init__(exe, artifacts, settings)
        shutil.copytree(os.path.join(os.path.dirname(exe), "locale"),
                        os.path.join(self.dir, "locale"))

    def start(self):
        env = dict(os.environ, GDK_SCALE="1", GDK_DPI_SCALE="1", GTK_THEME="Adwaita",
                   GDK_BACKEND="x11", LANG="en_US.UTF-8", LC_ALL="en_US.UTF-8")
        env.pop("LANGUAGE", None)
        env.pop("NO_AT_BRIDGE", None)
        self.proc = subprocess.Popen([self.exe], cwd="/", env=env)
        self.wid = wait_for(self.find_window, 10, "the game's window to appear")
        self.focus()
        self.origin = wait_for(self.find_play_area, 10, "the black play area")


def labels(game):
    return set(texts(game.proc.pid, "label"))


def wait_labels(game, expected, what):
    wait_for(lambda: set(expected) <= labels(game), 5,
             "%s: %s (the labels read %s)" % (what, sorted(expected), sorted(labels(game))))


def ink_columns(pic, rect):
    x0, y0, x1, y1 = rect
    return [x for x in range(x0, x1)
            if any(max(pic.at(x, y)) < INK_MAX for y in range(y0, y1))]


def check_labels_fit(game, pic):
    """Each label's text lies inside its frame with room to spare at both ends."""
    ox, oy = game.origin
    for text, (left, top, right, bottom) in LABEL_FRAMES.items():
        # Inside the frame's 1-pixel border.
        ink = ink_columns(pic, (ox + left + 1, oy + top + 1, ox + right - 1, oy + bottom - 1))
        check(ink, "no text in the frame of %r" % text)
        check(ink[0] >= ox + left + 2 and ink[-1] <= ox + right - 3,
              "%r does not fit its frame: ink from x=%d to x=%d, frame %d..%d"
              % (text, ink[0] - ox, ink[-1] - ox, left, right))


def result_panel_shown(game):
    pic = game.screenshot("waiting-for-result")
    ox, oy = game.origin
    x0, y0, x1, y1 = PLAY_RECT
    mid = oy + (y0 + y1) // 2
    return sum(1 for x in range(ox + x0, ox + x1) if pic.at(x, mid + 20) == PANEL_FILL) > 200


def scenario(game):
    game.start()
    wait_labels(game, LABEL_FRAMES, "the English labels")
    check_labels_fit(game, game.screenshot("title"))

    # The window menu and the version box.
    game.key("alt+space")
    wait_for(lambda: find_node(game.proc.pid, "menu item", "About Tolvesk..."), 5,
             "the window menu's English version entry")
    check(find_node(game.proc.pid, "menu item", "Close") is not None,
          "the window menu has no English Close entry")
    game.key("a")
    wait_labels(game, {"Tolvesk Version 1.0"}, "the version box")
    second = [t for t in labels(game) if t.startswith("Tolvesk ") and t[8:9].isdigit()]
    check(second, "the version box's second line is not 'Tolvesk <version>': %s"
          % sorted(labels(game)))
    box = wait_for(lambda: subprocess.run(
        ["xdotool", "search", "--onlyvisible", "--name", "^About Tolvesk$"],
        stdout=subprocess.PIPE, text=True).stdout.split(), 5, "a window called About Tolvesk")
    game.screenshot("version-box")
    subprocess.run(["xdotool", "windowfocus", "--sync", box[0]], check=True)
    game.key("Escape")
    wait_for(lambda: "Tolvesk Version 1.0" not in labels(game), 5, "the version box to close")
    game.focus()

    # One round: five shafts straight out of the play area.
    game.click(*START_IN_CLIENT)
    wait_labels(game, {"Arrows: 5 left", "Score: 0 pts"}, "the play screen")
    for _ in range(5):
        game.shoot(-10, 120)
        time.sleep(0.3)
    wait_labels(game, {"Arrows: 0 left"}, "the empty quiver")
    wait_for(lambda: result_panel_shown(game), 15, "the result panel")
    game.screenshot("result")
    wait_for(lambda: not result_panel_shown(game), 10, "the title screen to come back")
    wait_labels(game, {"High score: 150", "Score: 0 pts"}, "the labels after the round")
    game.key("Escape")
    check(game.wait_exit(5) == 0, "the game did not exit with 0")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--game", required=True)
    parser.add_argument("--artifacts", required=True)
    parser.add_argument("--keep", action="store_true", help="keep the screenshots of a pass too")
    args = parser.parse_args()
    shutil.rmtree(args.artifacts, ignore_errors=True)
    os.makedirs(args.artifacts)
    game = EnglishGame(args.game, args.artifacts, b"[Score]\r\nScore1=150\r\n")
    try:
        scenario(game)
    except Exception as error:  # noqa: BLE001 - any failure keeps the screenshots
        print("FAILED: %s" % error)
        print("Screenshots of this run: %s" % args.artifacts)
        return 1
    finally:
        game.close()
    if not args.keep:
        shutil.rmtree(args.artifacts, ignore_errors=True)
    print("passed: english")
    return 0


if __name__ == "__main__":
    sys.exit(main())
