#!/usr/bin/python3
"""Figures of the real window, on the window tests' harness, with their floors.

What a frame costs players is the whole pipeline: the game's CPU and the display server's
during a game. On each desktop (X11; Wayland on weston's GL renderer, software GL where
there is no GPU; Wayland on weston's pixman renderer, which holds each frame's buffer
until the next) the game plays with shots for a while, and a bare GTK window of the same
client size swinging a target-sized box every 10 ms (tolvesk_bare_window with the play
area) runs as long with the same pointer moves; the game's process and the display
server's (Xvfb, or weston) are timed meanwhile, and the table sets the two side by side.
The sides take turns, pair by pair, on one display, after a discarded pair that primes it,
so drift on a shared machine lands on both sides of each ratio. A third side, the bare
window with a thread that only sleeps 10 ms at a time as the game loop's thread does
between steps, tells what that thread alone costs: the floor for a game whose loop sleeps
on a thread of its own.

Then, on X11 beside the bare window standing still, printed, never asserted:
- start-up to the first painted frame: from the launch to the server's DAMAGE event that
  completed a black block of the play area's size on the program's window; measured in
  rounds of their own, the game, the bare window and the text window (below) launched
  back to back in every order in turn, so that what the machine did just before a launch
  falls on every side alike;
- the period between the window's updates on the screen during a game with shots;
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
                     read_layout, run, wait_for)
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
    """Plays games with shots for the given time, a whole game at least. Gives the periods
    between the window's updates on the screen."""
    watch.watch_updates(int(game.wid))
    end = time.monotonic() + seconds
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
    return watch.update_periods()


# The pipeline's sample: long enough for the clock's grain, with one shot fewer than the
# quiver holds, so the game is in play from the first moment to the last.
PIPELINE_S = 8.0
PIPELINE_SHOTS = len(AIMED_PULLS) - 1
DESKTOPS = (("X11", "x11", None), ("weston GL", "wayland", "gl"),
            ("weston pixman", "wayland", "pixman"))


def sleep_until(moment):
    time.sleep(max(0.0, moment - time.monotonic()))


def server_pid(session):
    """The display server's process: the X server, or on Wayland the compositor."""
    return session.weston.pid if session.desktop == "wayland" else session.xvfb.pid


def sample_pipeline(session, program):
    """The CPU of the program and of the display server, fractions of one core, over
    PIPELINE_S seconds in which the string is pulled at the bow PIPELINE_SHOTS times, at
    an even pace."""
    server = server_pid(session)
    began = time.monotonic()
    program_before, server_before = program.cpu_seconds(), cpu_seconds(server)
    for shot in range(PIPELINE_SHOTS):
        sleep_until(began + PIPELINE_S * (shot + 0.5) / PIPELINE_SHOTS)
        program.shoot(*AIMED_PULLS[shot])
    sleep_until(began + PIPELINE_S)
    took = time.monotonic() - began
    return ((program.cpu_seconds() - program_before) / took,
            (cpu_seconds(server) - server_before) / took)


def park_pointer():
    """Moves the pointer to the screen's corner, where no window is looked for: on Wayland
    weston draws it into the picture the play area is found in."""
    run(["xdotool", "mousemove", "0", "0"])


def pipeline_game(session, exe, layout):
    """A game in play, with shots: its origin on the screen and its pipeline figures."""
    park_pointer()
    game = Game(session, exe, layout)
    game.launch(accessible=False)
    try:
        game.wait_shown()
        game.click_control("start")
        # The first steps of a game, and the title's last paint, are not a game's frames.
        time.sleep(0.5)
        return game.origin, sample_pipeline(session, game)
    finally:
        game.close()


def pipeline_box(session, exe, layout, origin, thread=False):
    """The bare window swinging its box, given the same pointer moves as the game where
    the game's window stood, with the sleeping thread if asked: its pipeline figures."""
    play = layout["play"]
    client = layout["client"]
    box = Game(session, exe, layout)
    box.launch([str(client.width), str(client.height), str(play.left), str(play.top),
                str(play.right), str(play.bottom)] + (["thread"] if thread else []),
               accessible=False)
    try:
        wait_for(box.find_window, 10, "the bare window to appear")
        time.sleep(1.0)
        box.origin = origin
        return sample_pipeline(session, box)
    finally:
        box.close()


# The sides of a pipeline round, in the order of the first; each round starts one later.
PIPELINE_SIDES = ("game", "box", "thread")


def pipeline(args, layout, desktop, renderer):
    """Rounds of the game, the swinging box and the box with the sleeping thread on one
    desktop, each side first in turn, the first round discarded. Gives each side's
    (program, server) figures, round by round; None where weston could not take the
    renderer."""
    figures = {side: [] for side in PIPELINE_SIDES}
    with Session(desktop, renderer=renderer or "pixman") as session:
        if renderer is not None and session.compositor_renderer() != renderer:
            print("weston has no %s renderer here" % renderer, flush=True)
            return None
        origin = None
        for rep in range(args.pipeline_repetitions + 1):
            pair = {}
            turn = rep % len(PIPELINE_SIDES)
            for side in PIPELINE_SIDES[turn:] + PIPELINE_SIDES[:turn]:
                if side == "game":
                    origin, pair["game"] = pipeline_game(session, args.game, layout)
                else:
                    pair[side] = pipeline_box(session, args.bare, layout, origin or (0, 0),
                                              thread=side == "thread")
            if rep == 0:
                continue
            for side in pair:
                figures[side].append(pair[side])
            print("%s round %d: game %.4f + server %.4f, box %.4f + server %.4f, "
                  "box and thread %.4f + server %.4f" %
                  (desktop + ("" if renderer is None else " " + renderer), rep,
                   *pair["game"], *pair["box"], *pair["thread"]), flush=True)
    return figures


def print_pipeline(table):
    """The pipeline table: medians over the rounds, and the median of the rounds' ratios
    of the game to the box and to the box with the sleeping thread."""
    print("%-14s" % "CPU, cores" + "   %-21s" * 3 % ("game", "bare window, box",
                                                    "box and loop thread") +
          "   %-12s %-13s" % ("ratio to box", "to box+thread"))
    print("%-14s" % "" + "   %6s %7s %6s" % ("game", "server", "sum") * 3 +
          "   %5s %6s %6s %6s" % ("sum", "game", "sum", "game"))
    for name, figures in table.items():
        if figures is None:
            print("%-14s (not measured)" % name)
            continue
        game = figures["game"]
        columns, ratios = [], []
        for side in PIPELINE_SIDES:
            rounds = figures[side]
            columns += [statistics.median(p[0] for p in rounds),
                        statistics.median(p[1] for p in rounds),
                        statistics.median(p[0] + p[1] for p in rounds)]
            if side != "game":
                ratios += [statistics.median((g[0] + g[1]) / (b[0] + b[1])
                                             for g, b in zip(game, rounds)),
                           statistics.median(g[0] / b[0] for g, b in zip(game, rounds))]
        print("%-14s" % name + "   %6.4f %7.4f %6.4f" * 3 % tuple(columns) +
              "   %5.2f %6.2f %6.2f %6.2f" % tuple(ratios))
    print("(medians over the rounds; ratios: the game's over the bare window's, round by"
          " round. Aims: X11 sum at most 1.1; weston GL game at most 1.1. The box and loop"
          " thread is the bare window with a thread that only sleeps 10 ms at a time, as"
          " the game loop's does)")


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
    parser.add_argument("--pipeline-repetitions", type=int, default=3,
                        help="rounds of a game beside the swinging box, with and without"
                             " the sleeping thread, on each desktop")
    parser.add_argument("--pipeline-only", action="store_true",
                        help="the pipeline table alone")
    parser.add_argument("--repetitions", type=int, default=5,
                        help="pairs of a whole game beside a bare window")
    parser.add_argument("--startups", type=int, default=24,
                        help="rounds of launches (game, bare window, text window) for start-up")
    args = parser.parse_args()

    layout = read_layout(args.scenes)
    pipelines = {}
    for name, desktop, renderer in DESKTOPS:
        if desktop == "wayland" and not shutil.which("weston"):
            pipelines[name] = None
            continue
        pipelines[name] = pipeline(args, layout, desktop, renderer)
    if args.pipeline_only:
        print()
        print_pipeline(pipelines)
        return 0

    client = layout["client"]
    bare_args = [str(client.width), str(client.height)]
    figures = {key: [] for key in ("game_ms", "bare_ms", "text_ms", "game_mib", "bare_mib",
                                   "text_mib", "exit_ms")}
    periods = []
    with Session() as session:
        watch = FrameWatch(session, layout)
        for rep in range(args.repetitions + 1):
            priming = rep == 0
            game, _ = first_frame(session, watch, args.game, layout)
            began = time.monotonic()
            game.wait_shown()
            if not priming:
                periods += play_with_shots(game, watch, CPU_SAMPLE_S)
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
                               ("text_mib", text_mib), ("exit_ms", exit_ms)):
                figures[key].append(value)
            print("pair %d: peak %.1f / %.1f MiB (text window %.1f)" %
                  (rep, game_mib, bare_mib, text_mib), flush=True)
        launches = startup_rounds(session, watch, {"game": (args.game, ()),
                                                   "bare": (args.bare, bare_args),
                                                   "text": (args.text, bare_args)},
                                  layout, args.startups)
        for side in launches:
            figures[side + "_ms"] = launches[side]
        window_passes = pass_periods(session, watch, args.game, layout, CPU_SAMPLE_S)
        watch.close()
    headless = headless_periods(args.gameloop)

    print()
    print_pipeline(pipelines)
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
