"""The harness for Tolvesk's real window, shared by the window tests and the window
benchmark.

A `Session` is a private X server (Xvfb, white root, never reset), a private D-Bus
session and a private runtime directory, so parallel runs never share a display or an
accessibility bus. A small window-manager check window stands on the display, as any
window manager puts up one, so GTK does not ask the server about a window manager on
every frame. On the Wayland desktop a weston of the session's own runs nested in that X
server, its output a window as large as the screen at its top left corner, on a white
background with no panel and no animations; the game talks Wayland to it and is given
no X display. A `Game` is one program started on the session's desktop from a directory
of its own (the game keeps Setting.ini beside itself). The play area is found in the
picture as the black rectangle of the size the game's own layout gives
(`tolvesk_scenes --layout`), so the game needs no hook of its own and no screen
coordinate is assumed. Input goes through xdotool (on Wayland into weston's output
window, which passes it to the game), pixels come straight from the X server (on Wayland
they are weston's output, pointer included), and labels and dialogs are read through
the accessibility bus.
"""

import argparse
import json
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time
import warnings

from Xlib import X, Xatom, display as xdisplay
from Xlib.ext import damage as xdamage

SCREEN = (1600, 1000)
# On Wayland a change reaches the screen a few repaints after the game made it: weston
# composites the game's next frame at its own next repaint. A picture is taken that much
# later, so it shows what the accessibility bus already reads.
WAYLAND_SETTLE_S = 0.1
DESKTOPS = ("x11", "wayland")
WHITE = (0xFF, 0xFF, 0xFF)

# weston's own settings: a plain white background as the X root has, no panel, no
# screen lock, no fades or zooms to catch half-way, and never idle.
WESTON_INI = """[core]
idle-time=0

[shell]
background-color=0xffffffff
panel-position=none
locking=false
animation=none
close-animation=none
startup-animation=none
focus-animation=none
"""


class Failure(Exception):
    pass


def check(condition, message):
    if not condition:
        raise Failure(message)


def wait_for(probe, timeout, what, interval=0.1):
    """Polls probe until it gives something true; the time-out only catches a hang."""
    deadline = time.monotonic() + timeout
    while True:
        value = probe()
        if value:
            return value
        if time.monotonic() > deadline:
            raise Failure("timed out waiting for " + what)
        time.sleep(interval)


def run(args, check_status=True):
    result = subprocess.run(args, stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
    if check_status and result.returncode != 0:
        raise Failure("%s failed: %s" % (" ".join(args), result.stderr.strip()))
    return result.stdout


class Rect:
    """[left, top, right, bottom] in client pixels; right and bottom are outside."""

    def __init__(self, left, top, right, bottom):
        self.left, self.top, self.right, self.bottom = left, top, right, bottom

    @property
    def width(self):
        return self.right - self.left

    @property
    def height(self):
        return self.bottom - self.top

    def centre(self):
        return ((self.left + self.right) // 2, (self.top + self.bottom) // 2)

    def box(self):
        return (self.left, self.top, self.right, self.bottom)


def zoomed(value, zoom):
    """A client coordinate in the pixels of a window zoomed to `zoom` percent, as the game
    places it: the first zoomed pixel at or after it."""
    return -(-value * zoom // 100)


def read_layout(scenes_tool):
    """The client rectangles by name, as the game lays them out."""
    rects = json.loads(run([scenes_tool, "--layout"]))
    return {name: Rect(*rect) for name, rect in rects.items()}


def read_line_from(fd, timeout, what):
    """One line that a child writes to the pipe fd, within the time-out."""
    deadline = time.monotonic() + timeout
    data = b""
    os.set_blocking(fd, False)
    while b"\n" not in data:
        if time.monotonic() > deadline:
            raise Failure("timed out waiting for " + what)
        try:
            chunk = os.read(fd, 256)
        except BlockingIOError:
            time.sleep(0.01)
            continue
        if not chunk:
            raise Failure(what + ": the pipe closed")
        data += chunk
    return data.split(b"\n")[0].decode().strip()


class Session:
    """A private display, D-Bus session and runtime directory for one run, on the X11 or
    the Wayland desktop. On Wayland, scale is the output's: weston's whole screen has
    that many device pixels per logical one, as a HiDPI monitor has; renderer is
    weston's, "pixman" or "gl" (software GL where there is no GPU)."""

    def __init__(self, desktop="x11", scale=1, renderer="pixman", pin_fonts=True):
        check(desktop in DESKTOPS, "no desktop %r" % desktop)
        self.desktop = desktop
        self.scale = scale
        self.renderer = renderer
        self.pin_fonts = pin_fonts
        self.runtime_dir = tempfile.mkdtemp(prefix="tolvesk-run-")
        os.chmod(self.runtime_dir, 0o700)
        self.xvfb = None
        self.xvfb_pipe = None
        self.dbus = None
        self.weston = None
        # Wayland: weston's output window, where the game's pictures and input go.
        self.output = None
        self.x = None
        self.env = {}

    def __enter__(self):
        try:
            self._start_display()
            self._start_bus()
            if self.desktop == "wayland":
                self._start_compositor()
        except BaseException:
            self.close()
            raise
        return self

    def __exit__(self, *exc):
        self.close()

    def _start_display(self):
        # Xvfb writes its display number to the pipe; the read end stays open for the whole
        # run, so the server never writes into a closed pipe. -noreset keeps the server (and
        # what the first program on it set up) when the last client leaves.
        read_fd, write_fd = os.pipe()
        self.xvfb = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write_fd), "-screen", "0", "%dx%dx24" % SCREEN,
             "-wr", "-noreset", "-nolisten", "tcp"],
            pass_fds=(write_fd,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
            start_new_session=True)
        os.close(write_fd)
        self.xvfb_pipe = read_fd
        number = read_line_from(read_fd, 20, "Xvfb to start")
        self.env["DISPLAY"] = ":" + number
        self.x = xdisplay.Display(self.env["DISPLAY"])
        self._put_up_wm_check()
        if self.pin_fonts:
            self._pin_font_settings()

    def _put_up_wm_check(self):
        root = self.x.screen().root
        check_window = root.create_window(-10, -10, 1, 1, 0, X.CopyFromParent,
                                          X.InputOnly, X.CopyFromParent)
        wm_check = self.x.intern_atom("_NET_SUPPORTING_WM_CHECK")
        window_type = self.x.intern_atom("WINDOW")
        for w in (root, check_window):
            w.change_property(wm_check, window_type, 32, [check_window.id])
        check_window.change_property(self.x.intern_atom("_NET_WM_NAME"),
                                     self.x.intern_atom("UTF8_STRING"), 8, b"tolvesk-harness")
        root.change_property(self.x.intern_atom("_NET_SUPPORTED"),
                             self.x.intern_atom("ATOM"), 32, [])
        self.x.sync()

    def _pin_font_settings(self):
        """The server's resources give text the font options the scene tool paints with
        (grey antialiasing, slight hinting), as GNOME's defaults do: the game's text
        follows the desktop's, and on a bare X server GTK falls back to harder hinting.
        On Wayland GSettings' defaults, read from memory, say the same."""
        root = self.x.screen().root
        root.change_property(self.x.intern_atom("RESOURCE_MANAGER"), Xatom.STRING, 8,
                             b"Xft.antialias:\t1\nXft.hinting:\t1\n"
                             b"Xft.hintstyle:\thintslight\nXft.rgba:\tnone\n")
        self.x.sync()

    def _start_bus(self):
        self.env["XDG_RUNTIME_DIR"] = self.runtime_dir
        read_fd, write_fd = os.pipe()
        self.dbus = subprocess.Popen(
            ["dbus-daemon", "--session", "--nofork", "--nopidfile",
             "--address=unix:dir=" + self.runtime_dir, "--print-address=%d" % write_fd],
            pass_fds=(write_fd,), env=self.child_env(), stdout=subprocess.DEVNULL,
            stderr=subprocess.DEVNULL, start_new_session=True)
        os.close(write_fd)
        try:
            self.env["DBUS_SESSION_BUS_ADDRESS"] = read_line_from(read_fd, 20, "dbus-daemon")
        finally:
            os.close(read_fd)
        # This process reads the accessibility bus too: it must find this session's.
        os.environ.update(self.env)

    def _start_compositor(self):
        config = os.path.join(self.runtime_dir, "weston.ini")
        with open(config, "w") as f:
            f.write(WESTON_INI)
        socket = "tolvesk-wayland"
        # The pixman renderer by default: the picture is the same on any machine, GPU or
        # none. It reads a client's buffer until the next one comes, where a GL renderer
        # copies it to a texture and gives it back at once, as most desktops do.
        renderer = ["--use-pixman"] if self.renderer == "pixman" else []
        self.weston = subprocess.Popen(
            ["weston", "--backend=x11-backend.so"] + renderer + ["--config=" + config,
             "--socket=" + socket, "--width=%d" % (SCREEN[0] // self.scale),
             "--height=%d" % (SCREEN[1] // self.scale), "--scale=%d" % self.scale,
             "--log=" + os.path.join(self.runtime_dir, "weston.log")],
            env=self.child_env(), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
            start_new_session=True)
        self.output = wait_for(self._find_output, 20, "weston's output window")
        self.env["WAYLAND_DISPLAY"] = socket
        os.environ.update(self.env)
        # Black until the shell's background is up: nothing to look for a play area in.
        wait_for(lambda: self.screenshot().at(SCREEN[0] - 1, SCREEN[1] - 1) == WHITE, 20,
                 "weston's background")

    def reenter_output(self):
        """Makes the pointer leave weston's output and come back where it is: a window
        over the whole screen is put up and taken down. weston then takes the pointer's
        place from the crossing; without it, it may keep the pointer where it last saw it
        and send the game none of the moves xdotool makes."""
        cover = self.x.screen().root.create_window(0, 0, SCREEN[0], SCREEN[1], 0,
                                                   X.CopyFromParent, X.InputOnly,
                                                   X.CopyFromParent)
        cover.map()
        self.x.sync()
        cover.destroy()
        self.x.sync()

    def compositor_renderer(self):
        """The renderer weston says it took: "pixman" or "gl" (it falls back to pixman
        where GL cannot start)."""
        with open(os.path.join(self.runtime_dir, "weston.log")) as f:
            return "pixman" if "Using pixman renderer" in f.read() else "gl"

    def _find_output(self):
        check(self.weston.poll() is None, "weston ended with %s" % self.weston.returncode)
        if not os.path.exists(os.path.join(self.runtime_dir, "tolvesk-wayland")):
            return None
        for window in self.x.screen().root.query_tree().children:
            wm_class = window.get_wm_class()
            if (wm_class and "Weston Compositor" in wm_class
                    and window.get_attributes().map_state == X.IsViewable):
                return str(window.id)
        return None

    def game_env(self, extra=None):
        """What a program on the desktop is started with: on Wayland no X display, so
        nothing of it can reach the X server behind weston's back. There GDK reads the
        desktop's settings (fonts, themes) from GSettings rather than from the X server:
        they come from memory, at their defaults, so the user's own settings database
        stays out of the run."""
        env = self.child_env(dict(extra or {}, GDK_BACKEND=self.desktop))
        if self.desktop == "wayland":
            env.pop("DISPLAY", None)
            env["GSETTINGS_BACKEND"] = "memory"
        return env

    def child_env(self, extra=None):
        env = dict(os.environ)
        env.update(self.env)
        env.update(extra or {})
        return env

    def screenshot(self):
        root = self.x.screen().root
        geometry = root.get_geometry()
        return Picture.from_image(root.get_image(0, 0, geometry.width, geometry.height,
                                                 X.ZPixmap, 0xFFFFFFFF),
                                  geometry.width, geometry.height)

    def close(self):
        if self.x is not None:
            self.x.close()
            self.x = None
        # The bus's group holds what it started on demand (the accessibility bus), and
        # weston's its shell and helpers.
        for proc in (self.weston, self.dbus, self.xvfb):
            if proc is not None and proc.poll() is None:
                try:
                    os.killpg(proc.pid, signal.SIGTERM)
                except ProcessLookupError:
                    pass
                try:
                    proc.wait(10)
                except subprocess.TimeoutExpired:
                    os.killpg(proc.pid, signal.SIGKILL)
                    proc.wait()
        self.weston = self.dbus = self.xvfb = None
        if self.xvfb_pipe is not None:
            os.close(self.xvfb_pipe)
            self.xvfb_pipe = None
        shutil.rmtree(self.runtime_dir, ignore_errors=True)


class Picture:
    """A screenshot as RGB rows."""

    def __init__(self, width, height, pixels):
        self.width, self.height, self.pixels = width, height, pixels

    @classmethod
    def from_image(cls, image, width, height):
        # The server gives 32-bit pixels, blue first; the padding byte is dropped.
        data = image.data
        rgb = bytearray(width * height * 3)
        rgb[0::3] = data[2::4]
        rgb[1::3] = data[1::4]
        rgb[2::3] = data[0::4]
        return cls(width, height, bytes(rgb))

    @classmethod
    def from_file(cls, path):
        """A picture file of any kind ImageMagick reads, as RGB rows."""
        ppm = subprocess.run(["convert", path, "-depth", "8", "ppm:-"], stdout=subprocess.PIPE,
                             check=True).stdout
        magic, size, depth, pixels = ppm.split(b"\n", 3)
        check(magic == b"P6" and depth == b"255", "%s is no 8-bit picture" % path)
        width, height = map(int, size.split())
        return cls(width, height, pixels)

    def save(self, path):
        with open(path, "wb") as f:
            f.write(b"P6\n%d %d\n255\n" % (self.width, self.height))
            f.write(self.pixels)

    def at(self, x, y):
        i = (y * self.width + x) * 3
        return tuple(self.pixels[i:i + 3])

    def is_black(self, x, y):
        return 0 <= x < self.width and 0 <= y < self.height and self.at(x, y) == (0, 0, 0)

    def find_black_rect(self, w, h, alone=True):
        """The top-left corner of a black w x h rectangle's outline. Alone, it has no black
        around its corner, so it is exactly that rectangle and no larger black area."""
        row_run = b"\0\0\0" * w
        for y in range(self.height - h + 1):
            row = self.pixels[y * self.width * 3:(y + 1) * self.width * 3]
            start = row.find(row_run)
            while start != -1:
                if start % 3 == 0:
                    x = start // 3
                    if ((not alone or (not self.is_black(x - 1, y) and not self.is_black(x, y - 1)
                                       and not self.is_black(x + w, y)
                                       and not self.is_black(x, y + h)))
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

    def has_run(self, colour, length, rect):
        """Whether a row of rect (screen pixels; every other row is looked at) holds
        `length` pixels of exactly the colour side by side. Searched as bytes, so that a
        poll stays quick."""
        x0, y0, x1, y1 = rect
        needle = bytes(colour) * length
        for y in range(y0, y1, 2):
            base = (y * self.width + x0) * 3
            row = self.pixels[base:base + (x1 - x0) * 3]
            start = row.find(needle)
            while start != -1:
                if start % 3 == 0:
                    return True
                start = row.find(needle, start + 1)
        return False


def processes_running(is_wanted):
    """The processes whose executable's path is_wanted accepts."""
    found = []
    for pid in filter(str.isdigit, os.listdir("/proc")):
        try:
            if is_wanted(os.readlink("/proc/%s/exe" % pid)):
                found.append(int(pid))
        except OSError:
            pass
    return found


def cpu_seconds(pid):
    """CPU time the process has used so far, all its threads, to the nanosecond: the
    kernel's clock of the process (/proc's figures count whole 10 ms ticks)."""
    process_clock = ((~pid) << 3) | 2  # the kernel's CPU clock id of process pid
    return time.clock_gettime(process_clock)


class Game:
    """One program on the session's display, run from a scratch copy in a directory of
    its own, with its window, screenshots and closing checks."""

    def __init__(self, session, exe, layout, artifacts=None, settings=None, scale=1,
                 locale="ja_JP.UTF-8", scenes=None):
        self.session = session
        self.layout = layout
        # tolvesk_scenes, which paints the game's screens without a window.
        self.scenes = scenes
        # LANG and LC_ALL, and LANGUAGE (none when None): the game's texts are Japanese
        # under ja_JP, English elsewhere.
        self.locale = locale
        self.language = None
        self.dir = tempfile.mkdtemp(prefix="tolvesk-e2e-")
        self.exe = os.path.join(self.dir, os.path.basename(exe))
        shutil.copy2(exe, self.exe)
        # The message catalogues sit beside the program in the build tree.
        catalogues = os.path.join(os.path.dirname(exe), "locale")
        if os.path.isdir(catalogues):
            shutil.copytree(catalogues, os.path.join(self.dir, "locale"))
        self.settings_path = os.path.join(self.dir, "Setting.ini")
        if settings is not None:
            with open(self.settings_path, "wb") as f:
                f.write(settings)
        self.artifacts = artifacts
        self.scale = scale
        # The window's zoom in percent, as the game is expected to show it.
        self.zoom = 100
        # The player's configuration directory ($XDG_CONFIG_HOME), where a picked zoom is
        # kept: the game's own, never the user's.
        self.config_dir = os.path.join(self.dir, "config")
        # GDK_DPI_SCALE: the desktop's text size, as its Large Text setting sets it.
        self.text_scale = 1
        self.shots = 0
        self.proc = None
        self.wid = None
        self.origin = None

    # ---- starting

    def launch(self, args=(), accessible=True):
        """Starts the program and returns at once."""
        extra = dict(GDK_SCALE=str(self.scale), GDK_DPI_SCALE=str(self.text_scale),
                     GTK_THEME="Adwaita", LANG=self.locale, LC_ALL=self.locale,
                     XDG_CONFIG_HOME=self.config_dir)
        env = self.session.game_env(extra)
        env.pop("LANGUAGE", None)
        if self.language is not None:
            env["LANGUAGE"] = self.language
        env.pop("NO_AT_BRIDGE", None)
        if not accessible:
            env["NO_AT_BRIDGE"] = "1"
        self.proc = subprocess.Popen([self.exe] + list(args), cwd="/", env=env)

    def start(self, accessible=True):
        """Starts the game and waits for its window and its play area."""
        self.launch(accessible=accessible)
        self.wait_shown()

    def wait_shown(self):
        """Waits for the launched program's window and its play area."""
        self.wid = wait_for(self.find_window, 10, "the game's window to appear")
        self.focus()
        if self.session.desktop == "wayland":
            self.session.reenter_output()
        self.origin = wait_for(self.find_play_area, 10, "the black play area")

    def find_window(self):
        """The X window that shows the game: its own on X11; on Wayland weston's output,
        while the game runs."""
        if self.session.desktop == "wayland":
            return self.session.output if self.proc.poll() is None else None
        out = run(["xdotool", "search", "--onlyvisible", "--pid", str(self.proc.pid)],
                  check_status=False)
        ids = out.split()
        return ids[0] if ids else None

    def window_named(self, title):
        """The X window that shows the game's window of that title, once it is up. On
        Wayland that is weston's output, once the accessibility bus has the window
        showing; there the game's own modal box takes the keys the output is given."""
        if self.session.desktop == "wayland":
            app = app_node(self.proc.pid)
            for i in range(app.get_child_count() if app else 0):
                window = app.get_child_at_index(i)
                if window.get_name() == title and window.get_state_set().contains(
                        _atspi().StateType.SHOWING):
                    return self.session.output
            return None
        out = run(["xdotool", "search", "--onlyvisible", "--name", "^%s$" % title],
                  check_status=False)
        ids = out.split()
        return ids[0] if ids else None

    def find_play_area(self):
        """The client area's origin on the screen, from the play area in the picture. At a
        zoom between whole scales its edges are blended into their neighbours: the black
        inside them, a little smaller, is looked for."""
        play = self.layout["play"]
        pic = self.screenshot("find-play-area")
        if self.zoom % 100 == 0:
            k = self.scale * self.zoom // 100
            left_top = pic.find_black_rect(play.width * k, play.height * k)
        else:
            inner = [zoomed(v, self.zoom) for v in (play.left, play.top)]
            outer = [v * self.zoom // 100 for v in (play.right, play.bottom)]
            left_top = pic.find_black_rect((outer[0] - inner[0] - 2) * self.scale,
                                           (outer[1] - inner[1] - 2) * self.scale, alone=False)
        if left_top is None:
            return None
        return (left_top[0] - zoomed(play.left, self.zoom) * self.scale,
                left_top[1] - zoomed(play.top, self.zoom) * self.scale)

    def move_to_corner(self):
        """On Wayland weston puts a new window anywhere there is room for it, and leaves
        it there when it grows: the window is dragged by its caption towards the screen's
        top left corner, where it still shows whole at the largest zoom the screen allows.
        (On X11 it opens there.)"""
        if self.session.desktop != "wayland":
            return
        # Half way along the caption, above the client area.
        x, y = self.screen(self.layout["client"].width // 2, 0)
        y -= 20 * self.scale
        dx, dy = 20 - self.origin[0], 70 - self.origin[1]
        args = ["xdotool", "mousemove", "--sync", str(x), str(y), "mousedown", "1"]
        for step in range(1, 9):
            args += ["mousemove", str(x + dx * step // 8), str(y + dy * step // 8),
                     "sleep", "0.03"]
        run(args + ["mouseup", "1"])
        self.origin = wait_for(lambda: (lambda o: o if o and o[1] < 100 else None)(
            self.find_play_area()), 5, "the window in the screen's corner")

    def zoom_to(self, zoom, *keys):
        """Presses the keys and waits for the window at that zoom: the drawn area of its
        size, the play area found again where it is now."""
        if keys:
            self.focus()
            self.key(*keys)
        self.zoom = zoom
        wait_for(lambda: self.client_size() == self.zoomed_client(), 5,
                 "the client area at %d %% (%s, it is %s)"
                 % (zoom, self.zoomed_client(), self.client_size()))
        self.origin = wait_for(self.find_play_area, 5, "the play area at %d %%" % zoom)

    def zoomed_client(self):
        client = self.layout["client"]
        return (zoomed(client.width, self.zoom), zoomed(client.height, self.zoom))

    def client_size(self):
        """The drawn client area's size in the window's pixels, as screen readers find it."""
        for node in walk(app_node(self.proc.pid)):
            if node.get_role_name() == "canvas":
                _, _, width, height = extents(node)
                return (width, height)
        return None

    # ---- looking

    def screenshot(self, name):
        if self.session.desktop == "wayland":
            time.sleep(WAYLAND_SETTLE_S)
        pic = self.session.screenshot()
        self.shots += 1
        if self.artifacts is not None:
            pic.save(os.path.join(self.artifacts, "%02d-%s.ppm" % (self.shots, name)))
        return pic

    def screen(self, x, y):
        """Client pixels to screen pixels: the first screen pixel that shows the client
        pixel, and speaks for it to the mouse."""
        return (self.origin[0] + zoomed(x, self.zoom) * self.scale,
                self.origin[1] + zoomed(y, self.zoom) * self.scale)

    def screen_rect(self, rect):
        x0, y0 = self.screen(rect[0], rect[1])
        x1, y1 = self.screen(rect[2], rect[3])
        return (x0, y0, x1, y1)

    # ---- input

    def focus(self, wid=None):
        run(["xdotool", "windowfocus", "--sync", wid or self.wid])

    def extents(self, node):
        """(x, y, width, height) of an accessible of the main window on the screen. GTK
        on Wayland knows no window's place on the screen and gives places in the window:
        those are moved by where the client area is found in the picture."""
        x, y, w, h = extents(node)
        if self.session.desktop == "wayland":
            canvas = next(n for n in walk(app_node(self.proc.pid))
                          if n.get_role_name() == "canvas")
            cx, cy, _, _ = extents(canvas)
            x, y = x - cx + self.origin[0], y - cy + self.origin[1]
        return (x, y, w, h)

    def screen_centre(self, node):
        x, y, width, height = self.extents(node)
        return (x + width // 2, y + height // 2)

    def click(self, x, y):
        sx, sy = self.screen(x, y)
        run(["xdotool", "mousemove", "--sync", str(sx), str(sy), "click", "1"])

    def click_control(self, name):
        self.click(*self.layout[name].centre())

    def bow(self):
        """The bow's centre at the start of a game: 100 pixels left of the play area's
        right edge, halfway down."""
        play = self.layout["play"]
        return (play.right - 100, (play.top + play.bottom) // 2)

    def shoot(self, dx, dy):
        """Presses on the bow, pulls the string back by (dx, dy) client pixels and lets go."""
        bow_x, bow_y = self.bow()
        bx, by = self.screen(bow_x, bow_y)
        args = ["xdotool", "mousemove", "--sync", str(bx), str(by), "mousedown", "1"]
        for step in (1, 2, 3, 4):
            x, y = self.screen(bow_x + dx * step // 4, bow_y + dy * step // 4)
            args += ["mousemove", str(x), str(y), "sleep", "0.03"]
        args += ["mouseup", "1"]
        run(args)

    def key(self, *keys):
        if self.session.desktop == "wayland":
            # Held a tenth of a second, as a player's keys are: weston takes down a menu
            # opened by a key that was let go before it saw the menu's request.
            for key in keys:
                run(["xdotool", "keydown", "--clearmodifiers", key, "sleep", "0.1",
                     "keyup", key])
            return
        run(["xdotool", "key", "--clearmodifiers"] + list(keys))

    # ---- ending

    def wait_exit(self, timeout):
        """The exit code, within the time-out."""
        deadline = time.monotonic() + timeout
        while True:
            pid, status = os.waitpid(self.proc.pid, os.WNOHANG)
            if pid:
                self.proc.returncode = os.waitstatus_to_exitcode(status)
                return self.proc.returncode
            if time.monotonic() > deadline:
                raise Failure("the game did not end within %.1f s" % timeout)
            time.sleep(0.01)

    def expect_exit(self, trigger, settings=None, within=5):
        """Triggers the end, checks exit status 0 and, when given, the bytes of Setting.ini
        afterwards. Gives back how long the program took to end."""
        began = time.monotonic()
        trigger()
        check(self.wait_exit(within) == 0, "the game did not exit with 0")
        took = time.monotonic() - began
        if settings is not None:
            check(self.settings() == settings, "Setting.ini is wrong:\n%r" % self.settings())
        return took

    def escape(self, settings=None):
        """The closing every scenario may end with: Escape to the focused window."""
        self.focus()
        return self.expect_exit(lambda: self.key("Escape"), settings)

    def settings(self):
        with open(self.settings_path, "rb") as f:
            return f.read()

    def cpu_seconds(self):
        """User and system time the running program has used so far."""
        return cpu_seconds(self.proc.pid)

    def peak_mib(self):
        """The running program's peak resident set so far, in MiB. Unlike the exit's
        resource use, it does not count the launcher's pages from before the exec."""
        with open("/proc/%d/status" % self.proc.pid) as f:
            for line in f:
                if line.startswith("VmHWM:"):
                    return int(line.split()[1]) / 1024.0
        raise Failure("no VmHWM for process %d" % self.proc.pid)

    def leftovers(self):
        """Processes still running from the game's directory."""
        return processes_running(lambda exe: exe.startswith(self.dir))

    def close(self):
        if self.proc is not None and self.proc.returncode is None:
            if self.proc.poll() is None:
                self.proc.kill()
            self.proc.wait()
        shutil.rmtree(self.dir, ignore_errors=True)


# ---- the first painted frame, seen through the server's DAMAGE events

class FrameWatch:
    """Watches the display for the first painted frame of the next program: every
    top-level window it creates is watched for damage, and after each burst of damage its
    picture is checked for a black block of the play area's size. Times are the server's
    own, in milliseconds, from `mark()` to the damage that completed that picture."""

    def __init__(self, session, layout):
        self.x = xdisplay.Display(session.env["DISPLAY"])
        self.x.set_error_handler(lambda *_: None)  # windows may vanish while watched
        check(self.x.has_extension("DAMAGE"), "the X server has no DAMAGE extension")
        self.x.damage_query_version()
        self.damage_event = self.x.extension_event.DamageNotify
        self.root = self.x.screen().root
        self.root.change_attributes(event_mask=X.SubstructureNotifyMask)
        self.stamp_window = self.root.create_window(-10, -10, 1, 1, 0, X.CopyFromParent,
                                                    X.InputOutput, X.CopyFromParent,
                                                    event_mask=X.PropertyChangeMask)
        self.stamp_atom = self.x.intern_atom("TOLVESK_HARNESS_STAMP")
        play = layout["play"]
        self.block = (play.width, play.height)
        self.watched = {}
        self.updates = None
        self.x.sync()

    def mark(self):
        """The server's time now, in milliseconds."""
        self.stamp_window.change_property(self.stamp_atom, self.x.intern_atom("INTEGER"), 32, [0])
        self.x.flush()
        while True:
            event = self.x.next_event()
            if event.type == X.PropertyNotify and event.window == self.stamp_window:
                return event.time
            self._note(event)

    def _note(self, event):
        if event.type == X.CreateNotify and event.parent == self.root:
            window = self.x.create_resource_object("window", event.window.id)
            damage = window.damage_create(xdamage.DamageReportRawRectangles)
            self.watched[window.id] = (window, damage)

    def _painted(self, window):
        geometry = window.get_geometry()
        if geometry is None or geometry.width < self.block[0] or geometry.height < self.block[1]:
            return False
        image = window.get_image(0, 0, geometry.width, geometry.height, X.ZPixmap, 0xFFFFFFFF)
        pic = Picture.from_image(image, geometry.width, geometry.height)
        return pic.find_black_rect(*self.block, alone=False) is not None

    def first_frame(self, since, timeout):
        """Milliseconds from `since` (a `mark()`) to the first painted frame."""
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            if not self.x.pending_events():
                time.sleep(0.001)
                continue
            damaged = {}
            while self.x.pending_events():
                event = self.x.next_event()
                self._note(event)
                if event.type == self.damage_event:
                    damaged[event.drawable.id] = event.timestamp
            for wid, stamp in damaged.items():
                if wid in self.watched and self._painted(self.watched[wid][0]):
                    return (stamp - since) & 0xFFFFFFFF
        raise Failure("no frame appeared within %d s" % timeout)

    def watch_updates(self, wid):
        """Starts noting the times at which the window changes on the screen."""
        window = self.x.create_resource_object("window", wid)
        self.updates = (window.damage_create(xdamage.DamageReportRawRectangles), [])

    def pace(self, seconds):
        """Waits, noting the watched window's updates meanwhile."""
        deadline = time.monotonic() + seconds
        while time.monotonic() < deadline:
            while self.x.pending_events():
                event = self.x.next_event()
                if event.type == self.damage_event and self.updates is not None:
                    self.updates[1].append(event.timestamp)
            time.sleep(0.005)
        return None

    def update_periods(self):
        """Milliseconds between the watched window's updates; one update may damage
        several rectangles, all within the same millisecond or the next."""
        damage, stamps = self.updates
        self.updates = None
        self.x.damage_destroy(damage)
        self.x.sync()
        starts = stamps[:1]
        for before, stamp in zip(stamps, stamps[1:]):
            if stamp - before > 1:
                starts.append(stamp)
        return [b - a for a, b in zip(starts, starts[1:])]

    def forget(self):
        for window, damage in self.watched.values():
            self.x.damage_destroy(damage)
        self.watched = {}
        self.x.sync()
        while self.x.pending_events():
            self.x.next_event()

    def close(self):
        self.x.close()


# ---- the accessibility bus: labels and windows by their text

def _atspi():
    import gi

    gi.require_version("Atspi", "2.0")
    from gi.repository import Atspi

    return Atspi


def app_node(pid):
    desktop = _atspi().get_desktop(0)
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


def find_node(pid, role, name):
    app = app_node(pid)
    for node in walk(app):
        if node.get_role_name() == role and node.get_name() == name:
            return node
    return None


def extents(node):
    """(x, y, width, height) on the screen."""
    e = node.get_extents(_atspi().CoordType.SCREEN)
    return (e.x, e.y, e.width, e.height)


def tree_lines(pid, top_role=None):
    """The application's accessibility tree, one indented line per node: role, name and
    screen extents; from its windows of top_role only, when given."""
    lines = []

    def add(node, depth):
        x, y, w, h = extents(node)
        lines.append("%s%s %r (%d, %d, %d x %d)" % ("  " * depth, node.get_role_name(),
                                                    node.get_name(), x, y, w, h))
        for i in range(node.get_child_count()):
            add(node.get_child_at_index(i), depth + 1)

    app = app_node(pid)
    for i in range(app.get_child_count() if app else 0):
        window = app.get_child_at_index(i)
        if top_role is None or window.get_role_name() == top_role:
            add(window, 0)
    return lines


class EventLog:
    """The application's accessibility events of the given kinds, as (type, role, name,
    detail1). Events reach this process through its own main loop, which `seen` runs."""

    def __init__(self, pid, *kinds):
        from gi.repository import GLib

        self.pid = pid
        self.context = GLib.MainContext.default()
        self.events = []
        self.kinds = kinds
        self.listener = _atspi().EventListener.new(self._note)
        for kind in kinds:
            self.listener.register(kind)

    def _note(self, event):
        source = event.source
        if source is not None and source.get_process_id() == self.pid:
            self.events.append((event.type, source.get_role_name(), source.get_name(),
                                event.detail1))

    def seen(self, kind, role, name, detail1=1):
        while self.context.iteration(False):
            pass
        return (kind, role, name, detail1) in self.events

    def close(self):
        for kind in self.kinds:
            self.listener.deregister(kind)


def text_of(node):
    """The node's whole text, through its text interface."""
    return node.get_text(0, -1)


def action_name(node, index=0):
    # The action's newer get_name is hidden behind the node's own get_name in Python.
    with warnings.catch_warnings():
        warnings.simplefilter("ignore", DeprecationWarning)
        return node.get_action_name(index)


# ---- running a table of scenarios

def main(scenarios, argv=None):
    """Runs one scenario of the table, or lists them all with --list.

    The table maps a name to (function, Setting.ini bytes or None, scale), with the
    locale as a fourth element where it is not ja_JP.UTF-8."""
    parser = argparse.ArgumentParser()
    parser.add_argument("--list", action="store_true", help="print the scenario names")
    parser.add_argument("--game")
    parser.add_argument("--scenes", help="tolvesk_scenes, which prints the layout")
    parser.add_argument("--artifacts")
    parser.add_argument("--keep", action="store_true", help="keep the screenshots of a pass too")
    parser.add_argument("--desktop", choices=DESKTOPS, default="x11")
    parser.add_argument("scenario", nargs="?", choices=sorted(scenarios))
    args = parser.parse_args(argv)
    if args.list:
        print("\n".join(scenarios))
        return 0
    if not (args.game and args.scenes and args.artifacts and args.scenario):
        parser.error("--game, --scenes, --artifacts and a scenario are needed")

    shutil.rmtree(args.artifacts, ignore_errors=True)
    os.makedirs(args.artifacts)
    scenario, settings, scale, *locale = scenarios[args.scenario]
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(1))
    layout = read_layout(args.scenes)
    with Session(args.desktop, scale if args.desktop == "wayland" else 1) as session:
        game = Game(session, args.game, layout, args.artifacts, settings, scale, *locale,
                    scenes=args.scenes)
        # A start reads the player's own settings file too: the run's, never the user's.
        os.environ["XDG_DATA_HOME"] = os.path.join(game.dir, "data")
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
    print("passed: %s on %s" % (args.scenario, args.desktop))
    return 0
