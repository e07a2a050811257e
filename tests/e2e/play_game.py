#!/usr/bin/python3
"""Plays Tolvesk in its real window, as a player would: a table of scenarios on the
window harness (harness.py), each run alone on a display and bus of its own, on X11 or
(--desktop wayland) on Wayland.

The three status labels, the version box and what a screen reader finds in the drawn
client area are read through the accessibility bus, everything else from the picture.
Every screenshot of a failing run is kept in the artifacts directory. `play_game.py --list` prints the scenario names.
"""

import os
import re
import shutil
import signal
import sys
import tempfile
import time

from harness import (EventLog, Picture, _atspi, action_name, app_node, check, extents,
                     find_node, main, run, text_of, texts, tree_lines, wait_for, walk, zoomed)

TITLE_FILL = (0xFF, 0xF0, 0xF0)
BUTTON_FILL = (0xFA, 0xFA, 0xFA)
PANEL_FILL = (0x8C, 0x8C, 0x8C)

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
SETTINGS = b"\r\n".join(SETTINGS_LINES) + b"\r\n"


def labels(pid):
    """The three status labels by their meaning."""
    found = {}
    for text in texts(pid, "label"):
        for key, prefix in (("best", "ハイスコア："), ("left", "残り:"), ("score", "スコア:")):
            if text.startswith(prefix):
                found[key] = text
    return found


# ---- what the player sees

def check_title_screen(game, best):
    pic = game.screenshot("title")
    play = game.layout["play"]
    check(pic.is_black(*game.screen(play.left + 10, play.top + 13))
          and pic.is_black(*game.screen(play.right - 13, play.bottom - 11)),
          "the play area is not black")
    check(pic.share_of(TITLE_FILL, inset(game, "title", 4)) > 0.5, "no title box")
    for name in ("start", "exit"):
        cx, cy = game.layout[name].centre()
        check(pic.share_of(BUTTON_FILL, game.screen_rect((cx - 60, cy - 20, cx + 60, cy + 20)))
              > 0.5, "no %s button" % name.capitalize())
    expected = {"best": "ハイスコア：%d" % best, "left": "残り:5 本です。", "score": "スコア:0 点"}
    wait_for(lambda: labels(game.proc.pid) == expected, 5,
             "the labels %s (they read %s)" % (expected, labels(game.proc.pid)))


def park_pointer():
    """Moves the pointer to the screen's corner, off any play area: on Wayland the pointer
    is part of the picture. (xdotool's --sync waits for a move, so one that is already
    there is not made.)"""
    if "X=2\nY=2\n" not in run(["xdotool", "getmouselocation", "--shell"]):
        run(["xdotool", "mousemove", "--sync", "2", "2"])


def scene_picture(game, scene):
    """The scene tool's picture of the screen at the window's scale and zoom, a whole
    scale."""
    folder = tempfile.mkdtemp(prefix="tolvesk-scenes-")
    try:
        run([game.scenes, folder])
        return Picture.from_file(os.path.join(folder, "%s@%dx.png" % (scene, picture_scale(game))))
    finally:
        shutil.rmtree(folder)


def picture_scale(game):
    """The screen pixels of one client pixel, at the window's scale and zoom."""
    check(game.scale * game.zoom % 100 == 0, "no scene is painted at %d %%" % game.zoom)
    return game.scale * game.zoom // 100


def check_same_picture(game, scene, rect=None, pointer=None):
    """The part rect (client pixels; the play area when not given) of the screen is,
    pixel for pixel, the scene tool's picture of the same screen at the window's scale
    and zoom: the desktop shows the game's own pixels, neither scaled, blended nor shifted.
    Where the pointer rests (client pixels), weston draws it into the picture: a square
    around it is left out. A compositor slowed down (by the thread checker, say) may show
    a frame late, so the picture has a few looks to settle."""
    if pointer is None:
        park_pointer()
    want = scene_picture(game, scene)
    k = picture_scale(game)
    left, top, right, bottom = rect or game.layout["play"].box()
    x0, y0 = game.screen(0, 0)
    hidden = (lambda x, y: False) if pointer is None else (
        lambda x, y: -8 <= x // k - pointer[0] < 32 and -8 <= y // k - pointer[1] < 32)
    for look in range(3):
        if look:
            time.sleep(0.7)
        pic = game.screenshot(scene + "-picture")
        differ = [(x // k, y // k) for y in range(top * k, bottom * k)
                  for x in range(left * k, right * k)
                  if not hidden(x, y) and pic.at(x0 + x, y0 + y) != want.at(x, y)]
        if not differ:
            break
    check(not differ, "%d pixels of %s differ from the %s scene, the first at %s"
          % (len(differ), (left, top, right, bottom), scene, differ[:1]))


def inset(game, name, by):
    """A control's rectangle on the screen, shrunk by `by` client pixels on every side."""
    r = game.layout[name]
    return game.screen_rect((r.left + by, r.top + by, r.right - by, r.bottom - by))


def title_is_back(game):
    pic = game.screenshot("waiting-for-title")
    return pic.share_of(TITLE_FILL, inset(game, "title", 4)) > 0.5


def result_panel_shown(game):
    pic = game.screenshot("waiting-for-result")
    return pic.has_run(PANEL_FILL, 201, game.screen_rect(game.layout["play"].box()))


def start_game(game):
    game.click_control("start")
    wait_for(lambda: labels(game.proc.pid).get("left") == "残り:5 本です。"
             and not title_is_back(game), 5, "the play screen")


# Pulls that send the shaft towards the target's side of the board, and pulls that send
# it straight out of the play area (no score, whatever the target does).
AIMED_PULLS = [(75, 15), (80, 10), (70, 20), (75, 5), (85, 15)]
WILD_PULLS = [(-10, 120)] * 5


def play_five(game, pulls=AIMED_PULLS):
    """Looses the five shafts of a game and waits for the empty quiver and the result.
    Gives back the score label's text, the score it shows and when the result appeared."""
    for dx, dy in pulls:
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
    return score_text, int(m.group(1)), shown_at


def window_icon_sizes(game):
    """The sizes of the renditions in the window's _NET_WM_ICON, in order."""
    out = run(["xprop", "-id", game.wid, "-notype", "32c", "_NET_WM_ICON"])
    if "=" not in out:
        return []
    values = [int(v) for v in out.split("=", 1)[1].replace(",", " ").split()]
    sizes, at = [], 0
    while at + 1 < len(values):
        sizes.append(values[at])
        at += 2 + values[at] * values[at + 1]
    return sizes


def scenario_round(game):
    """A whole game: title screen (the scene tool's picture of it), five shots, the
    result, the title again, Escape."""
    game.start()
    if game.session.desktop == "x11":
        # Desktops match the window to org.tolvesk.Tolvesk.desktop by its class.
        wm_class = run(["xprop", "-id", game.wid, "WM_CLASS"])
        check('"org.tolvesk.Tolvesk", "org.tolvesk.Tolvesk"' in wm_class,
              "window class: " + wm_class)
        # The window manager gets the icon's renditions up to 64 pixels, once the window is
        # up.
        check(wait_for(lambda: window_icon_sizes(game), 5, "the window's icon") ==
              [16, 24, 32, 48, 64], "window icon sizes: %s" % window_icon_sizes(game))
    check_title_screen(game, 150)
    check_same_picture(game, "title")
    start_game(game)
    score_text, score, shown_at = play_five(game)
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

    expected = list(SETTINGS_LINES)
    expected[3] = b"Score1=%d  ; best so far" % best
    game.escape(settings=b"\r\n".join(expected) + b"\r\n")


def scenario_version_box(game):
    """The window menu opens the version box; Escape closes it and the game goes on."""
    game.start()
    check_title_screen(game, 150)
    start_game(game)
    # The icon at the left of the caption opens the window menu...
    button = find_node(game.proc.pid, "push button", "ウィンドウ メニュー")
    check(button is not None, "no window-menu button in the caption")
    bx, by = game.screen_centre(button)
    run(["xdotool", "mousemove", "--sync", str(bx), str(by), "click", "1"])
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
    check(find_node(game.proc.pid, "dialog", "Tolveskのﾊﾞｰｼﾞｮﾝ情報") is not None,
          "the version box is not a dialog to screen readers")
    before = game.screenshot("version-box")
    # The game runs on behind the box: the target keeps swinging.
    time.sleep(0.3)
    after = game.screenshot("version-box-later")
    play = game.layout["play"]
    x0, y0, x1, y1 = game.screen_rect((90, play.top, 110, play.bottom))  # the target's strip
    check(any(before.at(x, y) != after.at(x, y) for y in range(y0, y1) for x in range(x0, x1)),
          "the game stood still behind the version box")
    game.shoot(*WILD_PULLS[0])  # ignored: the box takes the input
    # So does a screen reader's press: the drawn Stop is no more usable than a click on it.
    # (The bus answers every press with success before passing it on.)
    stop = find_node(game.proc.pid, "push button", "Stop")
    check(stop is not None, "no Stop under the version box")
    stop.do_action(0)
    time.sleep(0.5)
    check(("push button", "Stop") in drawn_items(game) and not title_is_back(game),
          "Stop took a press under the version box")
    time.sleep(0.5)
    check(labels(game.proc.pid).get("left") == "残り:5 本です。",
          "the main window took input under the version box")
    box = game.window_named("Tolveskのﾊﾞｰｼﾞｮﾝ情報")
    check(box, "no window for the version box")
    game.focus(box)
    game.key("Escape")
    wait_for(lambda: "Tolvesk Version 1.0" not in texts(game.proc.pid, "label"), 5,
             "the version box to close")
    game.focus()
    game.shoot(*WILD_PULLS[0])
    wait_for(lambda: labels(game.proc.pid).get("left") == "残り:4 本です。", 5,
             "the main window to take input again")
    game.escape()


# ---- what a screen reader finds in the drawn client area

def drawn_items(game):
    """The drawn client area's children by (role, name); none while the screen changes
    under the reading (an item gone between the count and the question)."""
    from gi.repository import GLib
    try:
        for node in walk(app_node(game.proc.pid)):
            if node.get_role_name() == "canvas":
                children = [node.get_child_at_index(i) for i in range(node.get_child_count())]
                return {(c.get_role_name(), c.get_name()): c for c in children}
    except GLib.Error:
        pass
    return {}


def wait_drawn(game, expected, what):
    """The drawn items, once they are exactly the expected ones."""
    def probe():
        items = drawn_items(game)
        return items if set(items) == expected else None

    return wait_for(probe, 5, "%s: %s (found %s)" % (what, sorted(expected),
                                                    sorted(drawn_items(game))))


def check_extents(game, node, control):
    """The node lies on the screen exactly where the control's rectangle is painted."""
    x, y, w, h = game.extents(node)
    want = game.screen_rect(game.layout[control].box())
    check((x, y, x + w, y + h) == want, "%s %r lies at %s, painted at %s"
          % (node.get_role_name(), node.get_name(), (x, y, x + w, y + h), want))


TITLE_ITEMS = {("label", "Velmora"), ("push button", "Start"), ("push button", "Exit")}


def scenario_drawn_items(game):
    """The drawn title and buttons are there for a screen reader where they are painted,
    only on their own screen; Start and Exit work through their click action, and the
    result message is announced when it appears."""
    game.start()
    check_title_screen(game, 150)
    items = wait_drawn(game, TITLE_ITEMS, "the title screen's drawn items")
    print("\n".join(tree_lines(game.proc.pid, "frame")))
    for key, control in ((("label", "Velmora"), "title"), (("push button", "Start"), "start"),
                         (("push button", "Exit"), "exit")):
        check_extents(game, items[key], control)
    start = items[("push button", "Start")]
    check(start.get_n_actions() == 1 and action_name(start) == "click",
          "Start has no click action")

    announced = EventLog(game.proc.pid, "object:state-changed:showing")
    start.do_action(0)
    items = wait_drawn(game, {("push button", "Stop")}, "the play screen's drawn items")
    check(not title_is_back(game), "the click action did not start a game")
    check_extents(game, items[("push button", "Stop")], "stop")
    for dx, dy in WILD_PULLS:
        game.shoot(dx, dy)
        time.sleep(0.15)
    # Best 150 stands: the plain result.
    message = wait_for(lambda: find_node(game.proc.pid, "notification", "スコア：0 点"), 15,
                       "the result message")
    wait_for(lambda: announced.seen("object:state-changed:showing", "notification",
                                    "スコア：0 点"), 3, "the result message to be announced")
    announced.close()
    check(text_of(message) == "スコア：0 点", "the result message's text reads %r"
          % text_of(message))
    x, y, w, h = game.extents(message)
    px0, py0, px1, py1 = game.screen_rect(game.layout["play"].box())
    check(px0 <= x and py0 <= y and x + w <= px1 and y + h <= py1,
          "the result message lies outside the play area: %s" % ((x, y, w, h),))
    check(("push button", "Stop") in drawn_items(game), "Stop went with the message")

    items = wait_drawn(game, TITLE_ITEMS, "the title screen's drawn items after the game")
    game.expect_exit(lambda: items[("push button", "Exit")].do_action(0), settings=SETTINGS)


def scenario_close_in_game(game):
    """Escape in the middle of a game ends the program promptly, and the table is saved."""
    game.start()
    start_game(game)
    game.shoot(*WILD_PULLS[0])
    took = game.escape(settings=SETTINGS)
    check(took < 1.0, "closing during a game took %.2f s" % took)


def scenario_close_in_pause(game):
    """The close button during the result pause cuts the pause short; the new best is saved."""
    game.start()
    check_title_screen(game, 0)
    start_game(game)
    for dx, dy in WILD_PULLS:
        game.shoot(dx, dy)
        time.sleep(0.15)
    wait_for(lambda: result_panel_shown(game), 15, "the result panel")
    # The toolkit names its button in the game's language, as it does all its own words.
    close = find_node(game.proc.pid, "push button", "閉じる")
    check(close is not None, "no close button in the caption")
    took = game.expect_exit(lambda: close.get_action_iface().do_action(0))
    check(took < 1.5, "closing during the result pause took %.2f s" % took)
    # A first game against an empty table is a new best, even with no hit.
    check(re.search(rb"^\[Score\]\r?\nScore1=0\r?$", game.settings(), re.M) is not None,
          "Setting.ini was not written:\n%r" % game.settings())


def scenario_session_end(game):
    """A new best is on disk as soon as its message shows: killed outright right then, the
    game has saved it. A logout's SIGTERM, a hang-up and Ctrl+C close the game as its close
    button does: at once, with status 0 and the table saved."""
    game.start()
    start_game(game)
    for dx, dy in WILD_PULLS:
        game.shoot(dx, dy)
        time.sleep(0.15)
    # A first game against an empty table is a new best, even with no hit.
    wait_for(lambda: find_node(game.proc.pid, "notification", "ハイスコアです。0 点"), 15,
             "the new best's message")
    game.proc.kill()
    game.proc.wait()
    saved = game.settings() if os.path.exists(game.settings_path) else b""
    check(re.search(rb"^\[Score\]\r?\nScore1=0\r?$", saved, re.M) is not None,
          "the best shown before the kill is not in Setting.ini:\n%r" % saved)

    for sig in (signal.SIGTERM, signal.SIGHUP, signal.SIGINT):
        game.start()
        start_game(game)
        game.shoot(*WILD_PULLS[0])
        wait_for(lambda: labels(game.proc.pid).get("left") == "残り:4 本です。", 3, "a shot")
        took = game.expect_exit(lambda: game.proc.send_signal(sig), settings=saved)
        check(took < 1.5, "%s took %.2f s to close the game" % (sig.name, took))


def scenario_menu_close(game):
    """F1's list of controls closes again and leaves the game be; the window menu's Close,
    from the keyboard, ends the program like Escape."""
    game.start()
    close_controls(game, open_controls(game, "F1", "the list of controls"),
                   "the list of controls to close")
    game.focus()
    time.sleep(0.3)
    check(game.proc.poll() is None and game.find_window() == game.wid, "F1 disturbed the game")
    game.key("F10")
    wait_for(lambda: find_node(game.proc.pid, "menu item", "閉じる(C)"), 5, "the window menu")
    game.expect_exit(lambda: game.key("c"), settings=SETTINGS)


def scenario_drag(game):
    """While the string is held, it is drawn to the drag point, and follows it: the bow
    is the scene tool's picture of a pull of (80, 40); letting go looses a shaft."""
    game.start()
    start_game(game)
    bow_x, bow_y = game.bow()
    bx, by = game.screen(bow_x, bow_y)
    around_bow = (bow_x - 45, bow_y - 50, bow_x + 90, bow_y + 50)
    run(["xdotool", "mousemove", "--sync", str(bx), str(by), "mousedown", "1"])
    try:
        for dx, dy in ((20, 30), (80, 40)):
            run(["xdotool", "mousemove", "--sync", str(bx + dx), str(by + dy)])
            time.sleep(0.2)
        check_same_picture(game, "play-pulled", around_bow, (bow_x + 80, bow_y + 40))
    finally:
        run(["xdotool", "mouseup", "1"])
    wait_for(lambda: labels(game.proc.pid).get("left") == "残り:4 本です。", 3,
             "the shaft to be loosed")
    game.escape()


def scenario_stop(game):
    """Stop ends a game at once; the next Start plays a fresh one; Exit closes the window."""
    game.start()
    start_game(game)
    game.shoot(*WILD_PULLS[0])
    wait_for(lambda: labels(game.proc.pid).get("left") == "残り:4 本です。", 3, "a shot")
    game.click_control("stop")
    wait_for(lambda: title_is_back(game), 3, "the title screen after Stop")
    start_game(game)  # a fresh quiver of five
    game.click_control("stop")
    wait_for(lambda: title_is_back(game), 3, "the title screen after the second Stop")
    game.expect_exit(lambda: game.click_control("exit"), settings=SETTINGS)


def scenario_no_capture(game):
    """A release outside the window is not seen: the drag stays open and the next release
    inside the window looses the shaft."""
    game.start()
    start_game(game)
    bow_x, bow_y = game.bow()
    bx, by = game.screen(bow_x, bow_y)
    outside_x = game.screen(game.layout["client"].right, 0)[0] + 236  # right of the client area
    run(["xdotool", "mousemove", "--sync", str(bx), str(by), "mousedown", "1",
         "mousemove", "--sync", str(bx + 60), str(by), "mousemove", "--sync", str(outside_x),
         str(by), "mouseup", "1"])
    time.sleep(0.6)
    check(labels(game.proc.pid).get("left") == "残り:5 本です。",
          "a release outside the window loosed a shaft")
    game.click(bow_x + 60, bow_y + 100)
    wait_for(lambda: labels(game.proc.pid).get("left") == "残り:4 本です。", 3,
             "the next release inside the window to loose the shaft")
    game.escape()


def scenario_hidpi(game):
    """At twice the pixels per point the picture is drawn at that resolution, not stretched:
    the scene tool's picture at 2x; so are the list of controls' mouse pictures."""
    game.start()
    pic = game.screenshot("hidpi-title")
    x0, y0, x1, y1 = game.screen_rect(game.layout["title"].box())
    # A 1x picture blown up to 2x is made of uniform 2 x 2 blocks; the title's
    # antialiased letters drawn at 2x are not.
    mixed = 0
    for y in range(y0, y1, 2):
        for x in range(x0, x1, 2):
            block = {pic.at(x, y), pic.at(x + 1, y), pic.at(x, y + 1), pic.at(x + 1, y + 1)}
            mixed += len(block) > 1
    check(mixed > 100, "the title looks stretched (%d mixed 2 x 2 blocks)" % mixed)
    check_same_picture(game, "title")
    title_strip = (x0 + 8, y0 + 8, x0 + 40, y1 - 8)
    check(pic.share_of(TITLE_FILL, title_strip) > 0.9, "no title box at 2x")
    if game.session.desktop == "x11":
        # The window manager's icon sizes are device pixels: twice as many at 2x.
        check(wait_for(lambda: window_icon_sizes(game), 5, "the window's icon") ==
              [16, 24, 32, 48, 64, 128],
              "window icon sizes at 2x: %s" % window_icon_sizes(game))
    box = open_controls(game, "F1", "the list of controls at 2x")
    check_held_button(game, held_button_shot(game, "hidpi-controls"))
    close_controls(game, box, "the list of controls at 2x to close")
    # The mouse still speaks in client pixels: Start, clicked at its place on the screen,
    # starts a game.
    game.click_control("start")
    wait_for(lambda: game.screenshot("hidpi-play").share_of(TITLE_FILL, title_strip) == 0, 5,
             "the play screen at 2x")
    game.escape()


# ---- the keyboard alone

LABEL_INK = (0x0C, 0x00, 0xCC)  # the drawn buttons' text, and the focus mark
STRING_INK = (0xCC, 0x00, 0x00)  # the bow's string
BOW_MARK = (0x8C, 0x8C, 0x8C)  # the bow's focus mark


def focus_marked(game, pic, name):
    """Whether the dotted focus mark runs along the inside of the drawn button: every
    other pixel of its top row, 4 pixels in from the button's edges."""
    r = game.layout[name]
    y = r.top + 4
    row = [pic.at(*game.screen(x, y)) for x in range(r.left + 4, r.right - 4)]
    return (row[0::2] == [LABEL_INK] * len(row[0::2])
            and all(p == BUTTON_FILL for p in row[1::2]))


def focused_items(game):
    """The drawn items a screen reader finds focused, by name."""
    focused = _atspi().StateType.FOCUSED
    return {name for (role, name), node in drawn_items(game).items()
            if node.get_state_set().contains(focused)}


def key_pull(game, dx, dy):
    """Pulls the string by (dx, dy) pixels with the arrow keys: 4 pixels a press, the rest
    one at a time with Shift, held down where it is a long way."""
    for d, plus, minus in ((dx, "Right", "Left"), (dy, "Down", "Up")):
        key = plus if d >= 0 else minus
        steps, rest = divmod(abs(d), 4)
        if steps:
            run(["xdotool", "key", "--repeat", str(steps), "--delay", "15", key])
        if rest:
            run(["xdotool", "key", "--repeat", str(rest), "--delay", "15", "shift+" + key])


def string_reaches(game, x, y):
    """Whether the bow's string is drawn to the client point (x, y): its upper half runs
    from the bow's top tip to there. It is looked for half way, clear of the pointer; at a
    zoom between whole scales its ink is blended with the black around it."""
    pic = game.screenshot("pull")
    bow_x, bow_y = game.bow()
    mx, my = (bow_x + x) // 2, (bow_y - 25 + y) // 2

    def is_string(colour):
        if game.zoom % 100 == 0:
            return colour == STRING_INK
        r, g, b = colour
        return r >= 0x60 and g <= 0x20 and b <= 0x20

    return any(is_string(pic.at(*game.screen(mx + ddx, my + ddy)))
               for ddx in (-1, 0, 1) for ddy in (-1, 0, 1))


def scenario_keyboard_round(game):
    """A whole game by keyboard alone: the title opens with Start focused (to a screen
    reader; the mark shows once a key is used), Tab moves the focus, Enter presses Start,
    the arrow keys pull the string as a drag does and Space looses; the result, then the
    title with Start focused again."""
    game.start()
    check_title_screen(game, 150)
    wait_for(lambda: focused_items(game) == {"Start"}, 5, "Start focused for a screen reader")
    pic = game.screenshot("title-untouched")
    check(not focus_marked(game, pic, "start") and not focus_marked(game, pic, "exit"),
          "a focus mark before any key was used")
    moves = EventLog(game.proc.pid, "object:state-changed:focused")
    game.key("Tab")
    wait_for(lambda: focus_marked(game, game.screenshot("tab-exit"), "exit"), 5,
             "the focus mark on Exit")
    check(not focus_marked(game, game.screenshot("tab-exit"), "start"), "Start still marked")
    wait_for(lambda: focused_items(game) == {"Exit"}, 5, "Exit focused for a screen reader")
    wait_for(lambda: moves.seen("object:state-changed:focused", "push button", "Exit"), 3,
             "the focus on Exit to be announced")
    game.key("shift+Tab")
    wait_for(lambda: focus_marked(game, game.screenshot("tab-start"), "start"), 5,
             "the focus mark back on Start")
    wait_for(lambda: focused_items(game) == {"Start"}, 5, "Start focused again")
    moves.close()
    game.key("Return")
    wait_for(lambda: labels(game.proc.pid).get("left") == "残り:5 本です。"
             and not title_is_back(game), 5, "the play screen")
    check(focused_items(game) == set(), "a button took the focus from the bow")

    bow_x, bow_y = game.bow()
    for n, (dx, dy) in enumerate(AIMED_PULLS):
        key_pull(game, dx, dy)
        # The picture shows the pull as a drag to that point shows it.
        wait_for(lambda: string_reaches(game, bow_x + dx, bow_y + dy), 3,
                 "the string pulled to (%+d, %+d)" % (dx, dy))
        game.key("space")
        wait_for(lambda: labels(game.proc.pid).get("left") == "残り:%d 本です。" % (4 - n), 3,
                 "shot %d to leave the bow" % (n + 1))
        time.sleep(0.3)
    wait_for(lambda: result_panel_shown(game), 15, "the result panel")
    wait_for(lambda: title_is_back(game), 6, "the title screen after the result")
    wait_for(lambda: focus_marked(game, game.screenshot("title-again"), "start"), 3,
             "Start marked on the title's return")
    wait_for(lambda: focused_items(game) == {"Start"}, 5, "Start focused on the title's return")
    game.escape()


def scenario_keyboard_stop(game):
    """Ctrl+N starts a game; Tab reaches the drawn Stop and Enter presses it. An arrow key
    takes the focus back to the bow; a mouse press takes a pull of the keys over, and the
    keys leave a mouse's pull alone. Ctrl+Q closes the window as Exit does."""
    game.start()
    game.focus()
    game.key("ctrl+n")
    wait_for(lambda: not title_is_back(game), 5, "Ctrl+N to start a game")
    wait_drawn(game, {("push button", "Stop")}, "the play screen's drawn items")
    game.key("Tab")
    wait_for(lambda: focus_marked(game, game.screenshot("stop-focused"), "stop"), 5,
             "the focus mark on Stop")
    wait_for(lambda: focused_items(game) == {"Stop"}, 5, "Stop focused for a screen reader")
    game.key("Right")
    wait_for(lambda: not focus_marked(game, game.screenshot("bow-focused"), "stop"), 3,
             "an arrow key to take the focus back to the bow")

    # The mouse passing by leaves the keys' pull alone; a press takes it over and the
    # release looses it.
    bow_x, bow_y = game.bow()
    game.key("Right", "Right", "Down")
    wait_for(lambda: string_reaches(game, bow_x + 12, bow_y + 4), 3, "the keys' pull")
    sx, sy = game.screen(bow_x + 40, bow_y + 60)
    run(["xdotool", "mousemove", "--sync", str(sx), str(sy)])
    time.sleep(0.3)
    check(string_reaches(game, bow_x + 12, bow_y + 4), "the mouse moved the keys' pull")
    bx, by = game.screen(bow_x, bow_y)
    run(["xdotool", "mousemove", "--sync", str(bx), str(by), "mousedown", "1"])
    time.sleep(0.2)
    run(["xdotool", "mousemove", "--sync", str(bx + 50), str(by + 10)])
    wait_for(lambda: string_reaches(game, bow_x + 50, bow_y + 10), 3,
             "the mouse to take the pull over")
    # Keys during the mouse's drag change nothing. (Held as a player holds them, and
    # without --clearmodifiers, which would let go of the mouse button first.)
    for key in ("Left", "space"):
        run(["xdotool", "keydown", key, "sleep", "0.1", "keyup", key])
    time.sleep(0.3)
    check(labels(game.proc.pid).get("left") == "残り:5 本です。", "Space loosed the mouse's pull")
    check(string_reaches(game, bow_x + 50, bow_y + 10), "an arrow key moved the mouse's pull")
    run(["xdotool", "mouseup", "1"])
    wait_for(lambda: labels(game.proc.pid).get("left") == "残り:4 本です。", 3,
             "the mouse's release to loose the shaft")

    game.key("Tab")
    wait_for(lambda: focused_items(game) == {"Stop"}, 5, "Stop focused again")
    game.key("Return")
    wait_for(lambda: title_is_back(game), 3, "the title screen after Stop")
    wait_drawn(game, TITLE_ITEMS, "the title screen's drawn items")
    game.expect_exit(lambda: game.key("ctrl+q"), settings=SETTINGS)


def scenario_bow_focus(game):
    """In a game the mouse started the bow carries no mark; once a key has been used, the
    bow, focused, carries a dotted grey frame under its string, exactly as the scene tool
    paints it. Tab takes the mark to Stop, Shift+Tab brings it back, and an arrow key's
    pull keeps it."""
    game.start()
    start_game(game)
    bow_x, bow_y = game.bow()
    around_bow = (bow_x - 45, bow_y - 50, bow_x + 90, bow_y + 50)
    check_same_picture(game, "play-rest", around_bow)
    game.focus()
    game.key("Tab")
    wait_for(lambda: focus_marked(game, game.screenshot("stop-marked"), "stop"), 5,
             "the focus mark on Stop")
    check_same_picture(game, "play-rest", around_bow)
    game.key("shift+Tab")
    wait_for(lambda: not focus_marked(game, game.screenshot("bow-marked"), "stop"), 5,
             "the focus mark to leave Stop")
    check_same_picture(game, "play-focus", around_bow)
    key_pull(game, 40, 20)
    wait_for(lambda: string_reaches(game, bow_x + 40, bow_y + 20), 3, "the keys' pull")
    pic = game.screenshot("bow-pulled")
    left, top = bow_x - 19, bow_y - 29  # the mark's corner: 4 pixels beyond the bow's body
    check(pic.at(*game.screen(left, top)) == BOW_MARK and
          pic.at(*game.screen(left + 2, top)) == BOW_MARK, "the bow's mark went with the pull")
    game.escape()


def shortcuts_window(game, caption="操作方法"):
    """The window that shows the list of controls, while it is shown."""
    return game.window_named(caption)


def open_controls(game, key, what, caption="操作方法"):
    """The key to the game window opens the list of controls; gives its window."""
    game.focus()
    game.key(key)
    return wait_for(lambda: shortcuts_window(game, caption), 5, what)


def close_controls(game, box, what, caption="操作方法"):
    """Escape to the list of controls closes it."""
    game.focus(box)
    game.key("Escape")
    wait_for(lambda: not shortcuts_window(game, caption), 5, what)


def scenario_shortcuts(game):
    """F1 opens the list of controls, modal over the window and in the player's language;
    the game goes on behind it (the last shaft's result, then the title); Escape closes
    it, and Ctrl+? opens it again."""
    game.start()
    start_game(game)
    for dx, dy in WILD_PULLS:
        game.shoot(dx, dy)
        time.sleep(0.15)
    box = open_controls(game, "F1", "the list of controls")
    for title in ("操作方法", "弦を引いて狙う", "ゲームを始める", "弓からドラッグして弦を引く",
                  "離して矢を放つ"):
        wait_for(lambda: title in texts(game.proc.pid, "label"), 5, "the row %r" % title)
    modal = _atspi().StateType.MODAL
    check(any(n.get_name() == "操作方法" and n.get_state_set().contains(modal)
              for n in walk(app_node(game.proc.pid)) if n.get_role_name() == "frame"),
          "the list of controls is not modal")
    game.screenshot("shortcuts")
    # The game ends behind the list and the title comes back, as it does without it; a
    # screen reader's press on the drawn Exit is refused meanwhile, as a click would be.
    items = wait_drawn(game, TITLE_ITEMS, "the title behind the list of controls")
    items[("push button", "Exit")].do_action(0)
    time.sleep(0.5)
    check(game.proc.poll() is None and shortcuts_window(game),
          "Exit took a press under the list of controls")
    close_controls(game, box, "the list of controls to close")
    check(game.proc.poll() is None, "Escape in the list closed the game")
    box = open_controls(game, "ctrl+question", "the list of controls from Ctrl+?")
    close_controls(game, box, "the list of controls to close again")
    game.escape()


def controls_size(game, caption):
    """The list of controls' width and height as the player sees it: its caption bar and
    its page together, without the frame or shadow a desktop adds around them."""
    for window in walk(app_node(game.proc.pid)):
        if window.get_role_name() == "frame" and window.get_name() == caption:
            parts = [extents(window.get_child_at_index(i))
                     for i in range(window.get_child_count())]
            parts = [(x, y, x + w, y + h) for x, y, w, h in parts if w > 1 and h > 1]
            if parts:
                return (max(p[2] for p in parts) - min(p[0] for p in parts),
                        max(p[3] for p in parts) - min(p[1] for p in parts))
    return None


HELD_BLUE = (0x35, 0x84, 0xE4)  # the held mouse button in the list's pictures
HELD_HEIGHT = (9, 12)  # its blue's tallest column at the normal size, in pixels


def held_button_shot(game, name):
    """A screenshot in which the list of controls shows its mouse pictures: the list's
    window may be mapped a moment before it is drawn, more so under the thread checker."""
    def shot():
        pic = game.screenshot(name)
        shown = any(pic.at(x, y) == HELD_BLUE
                    for y in range(0, pic.height, 2) for x in range(0, pic.width, 2))
        return pic if shown else None
    return wait_for(shot, 10, "the list of controls' mouse pictures", interval=0.3)


def check_held_button(game, pic):
    """The list's mouse pictures are drawn at the row's size in the screen's pixels: the
    held button's blue as many times as tall as the screen's scale, neither a 1x picture
    shrunk on a 2x screen nor a larger one."""
    tallest = 0
    for x in range(pic.width):
        run = 0
        for y in range(pic.height):
            run = run + 1 if pic.at(x, y) == HELD_BLUE else 0
            tallest = max(tallest, run)
    low, high = (n * game.scale for n in HELD_HEIGHT)
    check(low <= tallest <= high, "the held button in the list of controls is %d pixels tall "
          "at scale %d, not %d to %d" % (tallest, game.scale, low, high))


def scenario_controls_size(game):
    """In both languages the list of controls fits within 1,000 x 700 pixels, so it shows
    whole on a 1,024 x 768 screen, and its mouse actions are drawn: the held button in
    blue."""
    park_pointer()
    for locale, caption in (("ja_JP.UTF-8", "操作方法"), ("en_US.UTF-8", "Controls")):
        game.locale = locale
        game.start()
        box = open_controls(game, "F1", "the list of controls under " + locale, caption)
        width, height = wait_for(lambda: controls_size(game, caption), 5,
                                 "the list's size under " + locale)
        print("list of controls under %s: %d x %d" % (locale, width, height))
        check(width <= 1000 and height <= 700, "the list of controls under %s is %d x %d, more "
              "than 1000 x 700" % (locale, width, height))
        pic = held_button_shot(game, "controls-" + locale)
        held = sum(1 for y in range(0, pic.height, 2) for x in range(0, pic.width, 2)
                   if pic.at(x, y) == HELD_BLUE)
        check(held > 10, "no mouse picture with a held button in the list under " + locale)
        check_held_button(game, pic)
        close_controls(game, box, "the list to close under " + locale, caption)
        game.escape()


# ---- text sizes

def check_labels_inside(game, pic):
    """Every status label's ink lies inside its sunken frame, a pixel clear of the frame's
    border on every side, at the window's zoom (screen pixels)."""
    # The frame's border: a pixel, until the zoom doubles it.
    border = max(1, game.zoom // 100) * game.scale
    for name in ("best_label", "left_label", "score_label"):
        r = game.layout[name]
        x0, y0, x1, y1 = game.screen_rect(r.box())
        inner = (x0 + border, y0 + border, x1 - border, y1 - border)
        ink = [(x, y) for y in range(inner[1], inner[3]) for x in range(inner[0], inner[2])
               if max(pic.at(x, y)) < 0xE0]
        check(ink, "no text in the frame of %s" % name)
        xs = [x for x, _ in ink]
        ys = [y for _, y in ink]
        check(min(xs) >= inner[0] + 1 and max(xs) <= inner[2] - 2
              and min(ys) >= inner[1] + 1 and max(ys) <= inner[3] - 2,
              "%s crosses its frame at text scale %s and %d %%: ink %d..%d x %d..%d, frame %s"
              % (name, game.text_scale, game.zoom, min(xs), max(xs), min(ys), max(ys),
                 (x0, y0, x1, y1)))


def scenario_large_text(game):
    """Until the player picks a zoom, the game opens at the desktop's text size as a zoom
    step: Large Text (1.25) at 125 %, 1.5 at 150 %. At each, in both languages, every label's
    ink lies inside its frame with a pixel to spare; so does the best score's at the normal
    size."""
    for text_scale, zoom, locale in ((1.25, 125, "ja_JP.UTF-8"), (1.25, 125, "en_US.UTF-8"),
                                     (1.5, 150, "ja_JP.UTF-8"), (1.5, 150, "en_US.UTF-8"),
                                     (1, 100, "ja_JP.UTF-8"), (1, 100, "en_US.UTF-8")):
        game.text_scale, game.zoom, game.locale = text_scale, zoom, locale
        game.start()
        check(game.client_size() == game.zoomed_client(),
              "at text scale %s the client area is %s, not %s at %d %%"
              % (text_scale, game.client_size(), game.zoomed_client(), zoom))
        wait_for(lambda: len(texts(game.proc.pid, "label")) >= 3
                 and all(texts(game.proc.pid, "label")), 5, "the labels")
        time.sleep(0.3)
        check_labels_inside(game, game.screenshot("labels-%s-%s" % (text_scale, locale)))
        game.escape()


# ---- an English desktop

ENGLISH_SETTINGS = b"[Score]\r\nScore1=150\r\n"
INK_MAX = 0x60  # darker than this in all three channels is text


def english_labels(game):
    return set(texts(game.proc.pid, "label"))


def wait_english_labels(game, expected, what):
    wait_for(lambda: set(expected) <= english_labels(game), 5,
             "%s: %s (the labels read %s)" % (what, sorted(expected), sorted(english_labels(game))))


def check_labels_fit(game, pic, frames):
    """Each label's text lies inside its sunken frame with room to spare at both ends."""
    for text, name in frames.items():
        r = game.layout[name]
        # Inside the frame's 1-pixel border.
        x0, y0, x1, y1 = game.screen_rect((r.left + 1, r.top + 1, r.right - 1, r.bottom - 1))
        ink = [x for x in range(x0, x1) if any(max(pic.at(x, y)) < INK_MAX for y in range(y0, y1))]
        check(ink, "no text in the frame of %r" % text)
        left, _ = game.screen(r.left, r.top)
        right, _ = game.screen(r.right, r.top)
        check(ink[0] >= left + 2 and ink[-1] <= right - 3,
              "%r does not fit its frame: ink from x=%d to x=%d, frame %d..%d"
              % (text, ink[0] - left + r.left, ink[-1] - left + r.left, r.left, r.right))


def scenario_english(game):
    """Under en_US.UTF-8 the labels, the window menu and the version box read English and
    the labels fit their frames at 9 points; one round plays through."""
    game.start()
    frames = {"High score: 150": "best_label", "Arrows: 5 left": "left_label",
              "Score: 0 pts": "score_label"}
    wait_english_labels(game, frames, "the English labels")
    check_labels_fit(game, game.screenshot("title"), frames)

    # The window menu and the version box.
    game.key("alt+space")
    wait_for(lambda: find_node(game.proc.pid, "menu item", "About Tolvesk..."), 5,
             "the window menu's English version entry")
    check(find_node(game.proc.pid, "menu item", "Close") is not None,
          "the window menu has no English Close entry")
    game.key("a")
    wait_english_labels(game, {"Tolvesk Version 1.0"}, "the version box")
    second = [t for t in english_labels(game) if t.startswith("Tolvesk ") and t[8:9].isdigit()]
    check(second, "the version box's second line is not 'Tolvesk <version>': %s"
          % sorted(english_labels(game)))
    box = wait_for(lambda: game.window_named("About Tolvesk"), 5, "a window called About Tolvesk")
    game.screenshot("version-box")
    game.focus(box)
    game.key("Escape")
    wait_for(lambda: "Tolvesk Version 1.0" not in english_labels(game), 5,
             "the version box to close")
    game.focus()

    # One round: five shafts straight out of the play area.
    game.click_control("start")
    wait_english_labels(game, {"Arrows: 5 left", "Score: 0 pts"}, "the play screen")
    for dx, dy in WILD_PULLS:
        game.shoot(dx, dy)
        time.sleep(0.3)
    wait_english_labels(game, {"Arrows: 0 left"}, "the empty quiver")
    wait_for(lambda: result_panel_shown(game), 15, "the result panel")
    wait_for(lambda: find_node(game.proc.pid, "notification", "Score: 0 points"), 3,
             "the English result message")
    game.screenshot("result")
    wait_for(lambda: title_is_back(game), 10, "the title screen to come back")
    wait_english_labels(game, {"High score: 150", "Score: 0 pts"}, "the labels after the round")
    game.escape()


# ---- the language shown

JAPANESE_LABELS = {"ハイスコア：150", "残り:5 本です。", "スコア:0 点"}
ENGLISH_LABELS = {"High score: 150", "Arrows: 5 left", "Score: 0 pts"}
# (LANG and LC_ALL, LANGUAGE or None, whether the texts are Japanese)
LANGUAGE_CASES = [
    ("C", None, False),
    ("C", "ja", False),  # the C locale reads no list of languages, as gettext does
    ("C.UTF-8", None, False),
    ("de_DE.UTF-8", None, False),
    ("de_DE.UTF-8", "de:fr", False),
    ("de_DE.UTF-8", "de:ja", True),
    ("ja_JP.UTF-8", None, True),
    ("ja_JP.UTF-8", "en:ja", False),
]


def scenario_languages(game):
    """The labels and the caption's menu button read Japanese where the player's languages
    name Japanese before English, and English everywhere else; under the C locale the
    version box reads English too."""
    park_pointer()
    for locale, language, japanese in LANGUAGE_CASES:
        game.locale, game.language = locale, language
        what = "%s with LANGUAGE %s" % (locale, language)
        game.start()
        expected = JAPANESE_LABELS if japanese else ENGLISH_LABELS
        wait_for(lambda: set(texts(game.proc.pid, "label")) >= expected, 5,
                 "the labels %s under %s (they read %s)"
                 % (sorted(expected), what, sorted(texts(game.proc.pid, "label"))))
        menu = "ウィンドウ メニュー" if japanese else "Window Menu"
        check(find_node(game.proc.pid, "push button", menu) is not None,
              "no %r button in the caption under %s" % (menu, what))
        if locale == "C" and language is None:
            game.screenshot("labels-C")
            game.key("alt+space")
            wait_for(lambda: find_node(game.proc.pid, "menu item", "About Tolvesk..."), 5,
                     "the window menu's English version entry under C")
            game.key("a")
            box = wait_for(lambda: game.window_named("About Tolvesk"), 5,
                           "the version box called About Tolvesk under C")
            game.screenshot("version-box-C")
            game.focus(box)
            game.key("Escape")
            wait_for(lambda: not game.window_named("About Tolvesk"), 5, "the version box to close")
        game.escape()


# ---- zoom

def zoom_file(game):
    """The player's kept zoom, as bytes; None while there is none."""
    path = os.path.join(game.config_dir, "tolvesk", "zoom")
    if not os.path.exists(path):
        return None
    with open(path, "rb") as f:
        return f.read()


def check_zoomed_title(game):
    """The title screen at the window's zoom: the play area, the title box and the
    buttons where they belong, and the labels inside their frames."""
    check_title_screen(game, 150)
    check_labels_inside(game, game.screenshot("labels-%d" % game.zoom))


def zoom_by_menu(game, entry, zoom):
    """Picks the window menu's zoom entry (F10, then its access key)."""
    game.focus()
    game.key("F10")
    wait_for(lambda: find_node(game.proc.pid, "menu item", entry), 5, "the entry %r" % entry)
    game.screenshot("menu-%d" % game.zoom)
    game.key(entry[-2].lower())
    game.zoom_to(zoom)


def scenario_zoom_keys(game):
    """Ctrl+plus, Ctrl+equal and the keypad's plus zoom the whole window a step at a time,
    as far as the screen lets the window fit (250 % would not fit 1600 x 1000); Ctrl+minus,
    the keypad's minus and Ctrl+0 zoom it back, and so do the window menu's entries. At
    100 % the play area is the scene tool's 1x picture, at 200 % its 2x picture, pixel for
    pixel, the keyboard's focus mark included; the labels fit their frames at every step."""
    game.start()
    game.move_to_corner()
    check_zoomed_title(game)
    check_same_picture(game, "title")
    for zoom, key in ((125, "ctrl+plus"), (150, "ctrl+equal"), (175, "ctrl+KP_Add"),
                      (200, "ctrl+plus")):
        game.zoom_to(zoom, key)
        check_zoomed_title(game)
    game.key("ctrl+plus")
    time.sleep(0.5)
    check(game.client_size() == game.zoomed_client(),
          "the window grew past the screen: %s" % (game.client_size(),))
    check_same_picture(game, "title")
    # The keys work at the zoom: Tab moves the focus mark as it does at 100 %.
    game.key("Tab")
    wait_for(lambda: focus_marked(game, game.screenshot("tab-200"), "exit"), 5,
             "the focus mark on Exit at 200 %")
    check_same_picture(game, "title-focus")
    for zoom, key in ((175, "ctrl+minus"), (150, "ctrl+KP_Subtract")):
        game.zoom_to(zoom, key)
        check_zoomed_title(game)
    game.zoom_to(100, "ctrl+0")
    check_same_picture(game, "title-focus")
    zoom_by_menu(game, "拡大(I)", 125)
    zoom_by_menu(game, "縮小(O)", 100)
    zoom_by_menu(game, "拡大(I)", 125)
    zoom_by_menu(game, "標準のサイズ(N)", 100)
    check(zoom_file(game) == b"100\n", "the kept zoom reads %r" % zoom_file(game))
    game.escape(settings=SETTINGS)


def check_stop_drawn(game):
    """The play screen's parts below the play area are drawn at the window's zoom: the
    Stop button, and beside it the window's background, with nothing of a picture of
    another zoom left there."""
    pic = game.screenshot("stop-%d" % game.zoom)
    check(pic.share_of(BUTTON_FILL, inset(game, "stop", 3)) > 0.5,
          "no Stop button at %d %%" % game.zoom)
    play, stop = game.layout["play"], game.layout["stop"]
    below = game.screen_rect((play.left, play.bottom + 2, stop.left - 2, stop.bottom))
    check(pic.share_of((0, 0, 0), below) == 0,
          "black below the play area at %d %%" % game.zoom)


def scenario_zoom_round(game):
    """A round played with the mouse at 150 %: the clicks land on the drawn buttons, the
    string follows the mouse to the client point under it, a release outside the window
    leaves the drag open, and the game plays to its result and new best as at 100 %."""
    game.start()
    game.move_to_corner()
    game.zoom_to(125, "ctrl+plus")
    game.zoom_to(150, "ctrl+plus")
    check_zoomed_title(game)
    start_game(game)
    # Zoomed out and in again while the game runs, the whole window is drawn anew.
    game.zoom_to(125, "ctrl+minus")
    check_stop_drawn(game)
    game.zoom_to(150, "ctrl+plus")
    check_stop_drawn(game)
    bow_x, bow_y = game.bow()
    bx, by = game.screen(bow_x, bow_y)
    tx, ty = game.screen(bow_x + 80, bow_y + 40)
    run(["xdotool", "mousemove", "--sync", str(bx), str(by), "mousedown", "1",
         "mousemove", "--sync", str((bx + tx) // 2), str((by + ty) // 2),
         "mousemove", "--sync", str(tx), str(ty)])
    wait_for(lambda: string_reaches(game, bow_x + 80, bow_y + 40), 3,
             "the string drawn to the mouse at 150 %")
    # Let go outside the window: nothing is loosed, and the drag waits for the mouse.
    outside_x = game.screen(game.layout["client"].right, 0)[0] + 200
    run(["xdotool", "mousemove", "--sync", str(outside_x), str(ty), "mouseup", "1"])
    time.sleep(0.6)
    check(labels(game.proc.pid).get("left") == "残り:5 本です。",
          "a release outside the window loosed a shaft at 150 %")
    game.click(bow_x + AIMED_PULLS[0][0], bow_y + AIMED_PULLS[0][1])
    wait_for(lambda: labels(game.proc.pid).get("left") == "残り:4 本です。", 3,
             "the release inside the window to loose the shaft")
    time.sleep(0.4)
    score_text, score, _ = play_five(game, AIMED_PULLS[1:])
    best = max(score, 150)
    wait_for(lambda: title_is_back(game), 6, "the title screen after the result")
    wait_for(lambda: labels(game.proc.pid).get("best") == "ハイスコア：%d" % best, 3,
             "the best-score label to show %d" % best)
    print("score %d at 150 %%" % score)
    expected = list(SETTINGS_LINES)
    expected[3] = b"Score1=%d  ; best so far" % best
    game.escape(settings=b"\r\n".join(expected) + b"\r\n")


def scenario_zoom_kept(game):
    """A zoom the player picks is kept for that player ($XDG_CONFIG_HOME/tolvesk/zoom, not
    Setting.ini) and the next start opens at it, whatever the desktop's text size; without
    a pick, or with a file that holds no zoom, the text size decides."""
    game.text_scale = 1.25
    game.zoom = 125
    game.start()
    game.move_to_corner()
    check(zoom_file(game) is None, "a zoom was kept before the player picked one")
    game.zoom_to(150, "ctrl+plus")
    game.escape(settings=SETTINGS)
    check(zoom_file(game) == b"150\n", "the kept zoom reads %r" % zoom_file(game))
    for picked, key in ((150, "ctrl+0"), (100, None)):
        game.zoom = picked
        game.start()
        check(game.client_size() == game.zoomed_client(),
              "opened at %s, not at the kept %d %%" % (game.client_size(), picked))
        if key:
            game.zoom_to(100, key)
        game.escape(settings=SETTINGS)
    check(zoom_file(game) == b"100\n", "the kept zoom reads %r" % zoom_file(game))
    with open(os.path.join(game.config_dir, "tolvesk", "zoom"), "wb") as f:
        f.write(b"huge\n")
    game.zoom = 125
    game.start()
    check(game.client_size() == game.zoomed_client(),
          "with a bad file the game opened at %s, not at the text size's 125 %%"
          % (game.client_size(),))
    game.escape(settings=SETTINGS)


# Every scenario runs on both desktops (--desktop x11 or wayland). On Wayland the checks
# of X window properties (the window's class and its icon list) are left out, and the
# hidpi scenario's weston has an output of scale 2.
SCENARIOS = {
    # name: (scenario, Setting.ini at the start or None for none, scale[, locale])
    "round": (scenario_round, SETTINGS, 1),
    "version-box": (scenario_version_box, SETTINGS, 1),
    "close-in-game": (scenario_close_in_game, SETTINGS, 1),
    "close-in-pause": (scenario_close_in_pause, None, 1),
    "session-end": (scenario_session_end, None, 1),
    "menu-close": (scenario_menu_close, SETTINGS, 1),
    "stop": (scenario_stop, SETTINGS, 1),
    "drag": (scenario_drag, SETTINGS, 1),
    "no-capture": (scenario_no_capture, SETTINGS, 1),
    "hidpi": (scenario_hidpi, SETTINGS, 2),
    "drawn-items": (scenario_drawn_items, SETTINGS, 1),
    "english": (scenario_english, ENGLISH_SETTINGS, 1, "en_US.UTF-8"),
    "languages": (scenario_languages, ENGLISH_SETTINGS, 1),
    "keyboard-round": (scenario_keyboard_round, SETTINGS, 1),
    "keyboard-stop": (scenario_keyboard_stop, SETTINGS, 1),
    "bow-focus": (scenario_bow_focus, SETTINGS, 1),
    "shortcuts": (scenario_shortcuts, SETTINGS, 1),
    "controls-size": (scenario_controls_size, SETTINGS, 1),
    "large-text": (scenario_large_text, SETTINGS, 1),
    "zoom-keys": (scenario_zoom_keys, SETTINGS, 1),
    "zoom-round": (scenario_zoom_round, SETTINGS, 1),
    "zoom-kept": (scenario_zoom_kept, SETTINGS, 1),
}


if __name__ == "__main__":
    sys.exit(main(SCENARIOS))
