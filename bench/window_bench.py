#!/usr/bin/python3
"""Figures of the real window, on the window tests' harness, with their floors.

The game and a bare GTK window of the same client size start the same way on one private
display, alternately, pair by pair, so drift on a shared machine lands on both sides of
each ratio. The display is never reset and one discarded pair primes it first (the first
GTK program on a fresh server pays a one-off probe). Printed, never asserted:
- start-up to the first painted frame: from the launch to the server's DAMAGE event that
  completed a black block of the play area's size on the program's window; measured in
  rounds of their own, the game, the bare window and the text window (below) launched
  back to back in every order in turn, so that what the machine did just before a launch
  falls on every side alike;
- CPU use of the game's process over 10 s of a game with shots, as a fraction of one core,
  and the period between the window's updates on the screen in that time; the same two
  on the Wayland desktop (the window tests' weston nested in a display of its own, with
  its GL renderer, software where there is no GPU, and with its pixman renderer, which
  holds each frame's buffer until the next), printed beside X11's, with the
  compositor's own CPU in that time, which on X11 the X server spends;
- peak memory (resident set) over the whole run: a whole game for the game, the same
  length of time for the bare window;
- beside start-up and memory, a second yardstick: the bare window showing text as the
  game does (tolvesk_text_window: a label and two painted lines in the game's faces),
  which tells how much of each figure the text alone brings;
- the exit latency: from Escape to the process's end;
- the game loop's pass period in the real window (step, invalidation, end test, 10 ms
  sleep): the times at which the worker thread starts its sleeps, seen by strace on that
  thread alone during a game with shots, after the pairs so it costs their CPU nothing;
  beside it the same figure headless, from the game loop benchmark.
Each figure gives min and median over the repetitions, and the ratios to the floor.
A run that cannot measure fails.
"""

import argparse
import itertools
import json
import os
import shutil
import signal
import subprocess
import tempfile
import statistics
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "e2e"))

from harness import (Failure, FrameWatch, Game, Session, check, cpu_seconds,  # noqa: E402
                     read_layout, wait_for)
from play_game import AIMED_PULLS, title_is_back  # noqa: E402

CPU_SAMPLE_S = 10.0
FRAME_TIMEOUT_S = 20


def first_frame(session, watch, exe, layout, args=()):
    """Starts the program; gives its Game and the milliseconds to its first frame."""
    game = Game(session, exe, layout)
    since = watch.mark()
    game.launch(args, accessible=False)
    try:
        ms = watch.first_frame(since, FRAME_TIMEOUT_S)
    except Failure:
        game.close()
        raise
    finally:
        watch.forget()
    return game, ms


def startup_rounds(session, watch, programs, layout, rounds):
    """Launches each program in turn, back to back, rounds times, and closes each at its
    first frame. The order runs through every permutation in turn, so each program comes
    before and after each other one equally often. programs maps a side's name to its
    (path, arguments). Gives the milliseconds of each side, round by round."""
    sides = list(programs)
    orders = list(itertools.permutations(sides))
    times = {side: [] for side in sides}
    for turn in range(rounds):
        order = orders[turn % len(orders)]
        for side in order:
            exe, exe_args = programs[side]
            program, ms = first_frame(session, watch, exe, layout, exe_args)
            program.close()
            times[side].append(ms)
        print("start-up round %d (%s first): %s ms" %
              (turn + 1, order[0], " / ".join("%d" % times[side][-1] for side in sides)),
              flush=True)
    return times


def play_with_shots(game, watch, seconds):
    """Plays games with shots for the given time, a whole game at least. Gives the CPU
    fraction of one core and the periods between the window's updates on the screen."""
    watch.watch_updates(int(game.wid))
    cpu_before = game.cpu_seconds()
    began = time.monotonic()
    end = began + seconds
    while True:
        game.click_control("start")
        # Shots spaced so that one game with its result pause fills the time.
        for dx, dy in AIMED_PULLS:
            watch.pace(seconds / 12)
            game.shoot(dx, dy)
            watch.pace(seconds / 12)
        # The result shows for two seconds, then the title comes back for the next game.
        wait_for(lambda: title_is_back(game) or watch.pace(0.2), 15, "the title after a game",
                 interval=0)
        if time.monotonic() >= end:
            break
    cpu = game.cpu_seconds() - cpu_before
    took = time.monotonic() - began
    return cpu / took, watch.update_periods()


def wayland_games(exe, layout, repetitions, renderer):
    """Games with shots on the Wayland desktop with weston's renderer, one discarded
    first as on X11. Gives the game's CPU fraction and the compositor's for each, and the
    periods between the updates of weston's output on the screen; None where weston
    could not take that renderer."""
    cpu, compositor_cpu, periods = [], [], []
    with Session("wayland", renderer=renderer) as session:
        if session.compositor_renderer() != renderer:
            print("weston has no %s renderer here" % renderer, flush=True)
            return None
        watch = FrameWatch(session, layout)
        for rep in range(repetitions + 1):
            game = Game(session, exe, layout)
            game.launch(accessible=False)
            try:
                game.wait_shown()
                weston_before = cpu_seconds(session.weston.pid)
                began = time.monotonic()
                game_cpu, game_periods = play_with_shots(game, watch, CPU_SAMPLE_S)
                weston_cpu = ((cpu_seconds(session.weston.pid) - weston_before)
                              / (time.monotonic() - began))
                game.focus()
                game.key("Escape")
                game.wait_exit(10)
            finally:
                game.close()
            if rep == 0:
                continue
            cpu.append(game_cpu)
            compositor_cpu.append(weston_cpu)
            periods += game_periods
            print("Wayland game %d (%s): CPU %.3f, compositor %.3f" %
                  (rep, renderer, game_cpu, weston_cpu), flush=True)
        watch.close()
    return cpu, compositor_cpu, periods


def worker_thread(game, known):
    """The game's thread that was not there before: the game loop's worker."""
    tasks = set(os.listdir("/proc/%d/task" % game.proc.pid)) - known
    for tid in sorted(tasks):
        with open("/proc/%d/task/%s/comm" % (game.proc.pid, tid)) as f:
            if f.read().strip() == os.path.basename(game.exe)[:15]:
                return tid
    return None


def pass_periods(session, watch, exe, layout, seconds):
    """Milliseconds between the worker's successive sleeps over one game with shots."""
    game, _ = first_frame(session, watch, exe, layout)
    try:
        game.wait_shown()
        known = set(os.listdir("/proc/%d/task" % game.proc.pid))
        game.click_control("start")
        tid = wait_for(lambda: worker_thread(game, known), 5, "the game's worker thread")
        with tempfile.NamedTemporaryFile(mode="r", suffix=".strace") as log:
            # The sleep is a timed wait on a condition variable: a futex wait with a timeout.
            tracer = subprocess.Popen(["strace", "-q", "-ttt", "-e", "trace=futex", "-o", log.name,
                                       "-p", tid], stderr=subprocess.DEVNULL)
            for dx, dy in AIMED_PULLS:
                time.sleep(seconds / 10)
                game.shoot(dx, dy)
                time.sleep(seconds / 10)
            tracer.send_signal(signal.SIGINT)
            tracer.wait(10)
            stamps = [float(line.split()[0]) for line in log
                      if "FUTEX_WAIT" in line and "tv_sec" in line]
        game.focus()
        game.key("Escape")
        game.wait_exit(10)
    finally:
        game.close()
    check(len(stamps) >= 100, "strace saw %d sleeps of the worker thread" % len(stamps))
    return [(b - a) * 1000.0 for a, b in zip(stamps, stamps[1:])]


def headless_periods(gameloop):
    """Mean and p99 of the pass period from the game loop benchmark (no window)."""
    out = subprocess.run([gameloop, "--benchmark_format=json"], capture_output=True, text=True,
                         check=True).stdout
    counters = json.loads(out)["benchmarks"][0]
    return counters["mean_ms"], counters["p99_ms"]


# Longer than any gap between two updates while a game is in play.
PLAY_GAP_MS = 100


def mean_p99(values):
    ordered = sorted(values)
    return statistics.mean(values), ordered[min(len(ordered) - 1, int(0.99 * len(ordered)))]


def end(game, close):
    """Ends the program. Gives its peak resident set in MiB over its run until then, and
    the milliseconds from the closing request to its exit."""
    try:
        peak = game.peak_mib()
        began = time.monotonic()
        close()
        game.wait_exit(10)
        took = (time.monotonic() - began) * 1000.0
    finally:
        game.close()
    return peak, took


def summary(values):
    return min(values), statistics.median(values)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--game", required=True)
    parser.add_argument("--bare", required=True, help="the bare GTK window")
    parser.add_argument("--text", required=True, help="the bare window showing text")
    parser.add_argument("--scenes", required=True, help="tolvesk_scenes, for the layout")
    parser.add_argument("--gameloop", required=True, help="the game loop benchmark")
    parser.add_argument("--repetitions", type=int, default=5,
                        help="pairs of a whole game beside a bare window")
    parser.add_argument("--startups", type=int, default=24,
                        help="rounds of launches (game, bare window, text window) for start-up")
    parser.add_argument("--wayland-repetitions", type=int, default=3,
                        help="whole games on the Wayland desktop (none without weston)")
    args = parser.parse_args()

    layout = read_layout(args.scenes)
    client = layout["client"]
    bare_args = [str(client.width), str(client.height)]
    figures = {key: [] for key in ("game_ms", "bare_ms", "text_ms", "game_mib", "bare_mib",
                                   "text_mib", "cpu", "exit_ms")}
    periods = []
    with Session() as session:
        watch = FrameWatch(session, layout)
        for rep in range(args.repetitions + 1):
            priming = rep == 0
            game, _ = first_frame(session, watch, args.game, layout)
            began = time.monotonic()
            game.wait_shown()
            cpu = None
            if not priming:
                cpu, game_periods = play_with_shots(game, watch, CPU_SAMPLE_S)
                periods += game_periods
            game.focus()
            game_mib, exit_ms = end(game, lambda: game.key("Escape"))
            lived = time.monotonic() - began

            yardsticks = []
            for exe in (args.bare, args.text):
                window, _ = first_frame(session, watch, exe, layout, bare_args)
                time.sleep(lived if not priming else 0.5)
                yardsticks.append(end(window, window.proc.terminate)[0])
            if priming:
                continue
            bare_mib, text_mib = yardsticks
            for key, value in (("game_mib", game_mib), ("bare_mib", bare_mib),
                               ("text_mib", text_mib), ("cpu", cpu), ("exit_ms", exit_ms)):
                figures[key].append(value)
            print("pair %d: peak %.1f / %.1f MiB (text window %.1f), CPU %.3f" %
                  (rep, game_mib, bare_mib, text_mib, cpu), flush=True)
        launches = startup_rounds(session, watch, {"game": (args.game, ()),
                                                   "bare": (args.bare, bare_args),
                                                   "text": (args.text, bare_args)},
                                  layout, args.startups)
        for side in launches:
            figures[side + "_ms"] = launches[side]
        window_passes = pass_periods(session, watch, args.game, layout, CPU_SAMPLE_S)
        watch.close()
    headless = headless_periods(args.gameloop)
    # weston with either renderer: with pixman it holds each frame's buffer until the next
    # comes, so GDK makes a new one for every frame; GL gives it back at once, as most
    # desktops do.
    wayland = {}
    if args.wayland_repetitions > 0 and shutil.which("weston"):
        for renderer in ("gl", "pixman"):
            wayland[renderer] = wayland_games(args.game, layout, args.wayland_repetitions,
                                              renderer)

    print()
    print("%-34s %12s %12s %12s" % ("figure (min / median)", "game", "bare window", "ratio"))
    for what, game_key, bare_key, unit in (("start-up to first painted frame", "game_ms",
                                            "bare_ms", "ms"),
                                           ("peak memory over a game", "game_mib", "bare_mib",
                                            "MiB")):
        g, b = summary(figures[game_key]), summary(figures[bare_key])
        ratios = [x / y for x, y in zip(figures[game_key], figures[bare_key])]
        print("%-34s %5.1f/%5.1f %5.1f/%5.1f %5.2f/%5.2f  (%s; ratio of each pair)" %
              (what, g[0], g[1], b[0], b[1], min(ratios), statistics.median(ratios), unit))
    # The second yardstick: what text alone brings, and the game beside it.
    for what, key, unit in (("start-up, bare window with text", "ms", "ms"),
                            ("peak memory, bare window with text", "mib", "MiB")):
        text, bare, game = (figures[side + "_" + key] for side in ("text", "bare", "game"))
        text_ratios = [t / b for t, b in zip(text, bare)]
        game_ratios = [g / t for g, t in zip(game, text)]
        print("%-34s %5.1f/%5.1f  %s; ÷ bare window %.2f/%.2f, game ÷ it %.2f/%.2f" %
              (what, *summary(text), unit, min(text_ratios), statistics.median(text_ratios),
               min(game_ratios), statistics.median(game_ratios)))
    cpu = summary(figures["cpu"])
    print("%-34s %5.3f/%5.3f  fraction of one core, game process, %d s or more with shots" %
          ("CPU during a game", cpu[0], cpu[1], CPU_SAMPLE_S))
    for renderer, games in wayland.items():
        if games is not None:
            cpu, compositor = summary(games[0]), summary(games[1])
            print("%-34s %5.3f/%5.3f  the same on Wayland; weston meanwhile %.3f/%.3f" %
                  ("CPU during a game, Wayland " + renderer, cpu[0], cpu[1], compositor[0],
                   compositor[1]))
    exit_ms = summary(figures["exit_ms"])
    print("%-34s %5.0f/%5.0f  ms from Escape to the process's end, as the harness sees it" %
          ("exit latency", exit_ms[0], exit_ms[1]))
    # While a game is in play the board changes every pass; the longer gaps are the result
    # pause and the title screen, when nothing moves and nothing is sent.
    in_play = [p for p in periods if p <= PLAY_GAP_MS]
    if len(in_play) >= 2:
        mean, p99 = mean_p99(in_play)
        print("%-34s mean %.1f ms, p99 %.1f ms over %d updates (gaps over %d ms left out)" %
              ("screen update period in play", mean, p99, len(in_play), PLAY_GAP_MS))
    for renderer, games in wayland.items():
        in_play = [p for p in (games[2] if games is not None else []) if p <= PLAY_GAP_MS]
        if len(in_play) >= 2:
            mean, p99 = mean_p99(in_play)
            print("%-34s mean %.1f ms, p99 %.1f ms over %d updates of weston's output" %
                  ("screen update period, Wayland " + renderer, mean, p99, len(in_play)))
    mean, p99 = mean_p99(window_passes)
    print("%-34s mean %.2f ms, p99 %.2f ms over %d passes (paced by a 10 ms sleep)" %
          ("pass period, real window", mean, p99, len(window_passes)))
    print("%-34s mean %.2f ms, p99 %.2f ms" % ("pass period, headless", *headless))
    return 0


if __name__ == "__main__":
    try:
        sys.exit(main())
    except Failure as error:
        print("window benchmark could not measure: %s" % error, file=sys.stderr)
        sys.exit(1)
