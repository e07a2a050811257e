#!/usr/bin/python3
"""Builds Tolvesk's Debian package and checks it as a player's machine would see it.

Run under Xvfb and a private D-Bus session, in a build configured for /usr (see
cmake/Package.cmake): cpack builds the package, lintian must find no error, and the
package is unpacked with dpkg-deb into a temporary root. Its desktop file and metainfo
must validate. Then the unpacked game plays one round from that root as it is, writable
(run as root, it could write anywhere in it), and one from the root mounted read-only in
a mount namespace of its own; each time the best score must land in the player's data
directory under a temporary HOME, and nothing in the root.

The window is driven by the window tests' own helpers (tests/e2e/play_game.py).
"""

import argparse
import glob
import os
import re
import shutil
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "e2e"))
from harness import (Failure, Game, Session, check, processes_running,  # noqa: E402
                     read_layout, wait_for)
from play_game import check_title_screen, play_five, start_game, title_is_back  # noqa: E402

DESKTOP_ID = "org.tolvesk.Tolvesk"
COMMAND = "/usr/games/tolvesk"


def call(args, **kwargs):
    result = subprocess.run(args, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True,
                            **kwargs)
    return result.returncode, result.stdout


def build_package(build_dir, out_dir, version):
    rc, out = call(["cpack", "-G", "DEB", "--config", os.path.join(build_dir, "CPackConfig.cmake"),
                    "-B", out_dir], cwd=build_dir)
    check(rc == 0, "cpack failed:\n" + out)
    arch = call(["dpkg", "--print-architecture"])[1].strip()
    name = "tolvesk_%s_%s.deb" % (version, arch)
    found = [os.path.basename(p) for p in glob.glob(os.path.join(out_dir, "*.deb"))]
    check(found == [name], "cpack made %s, not %s" % (found, name))
    return os.path.join(out_dir, name)


def check_control(deb):
    depends = call(["dpkg-deb", "-f", deb, "Depends"])[1]
    # The fonts and the pictures' SVG loader by hand; the rest from the program's own
    # libraries, the C++ runtime among them.
    for package in ("fonts-ipafont-gothic", "librsvg2-common", "libgtk-3-0", "libpango-1.0-0", "libstdc++6", "libc6"):
        check(re.search(r"(^|, )%s( |,|$)" % re.escape(package), depends.strip()),
              "Depends lacks %s: %s" % (package, depends))
    rc, out = call(["lintian", "--fail-on", "error", "--display-info", "--pedantic", deb])
    print(out, end="")
    check(rc == 0, "lintian reports errors")


def check_tree(root):
    """What the package must hold, and that its desktop files validate."""
    for path in ("usr/share/applications/%s.desktop" % DESKTOP_ID,
                 "usr/share/metainfo/%s.metainfo.xml" % DESKTOP_ID,
                 "usr/share/icons/hicolor/48x48/apps/%s.png" % DESKTOP_ID,
                 "usr/share/icons/hicolor/scalable/apps/%s.svg" % DESKTOP_ID,
                 "usr/share/man/man6/tolvesk.6.gz",
                 "usr/share/doc/tolvesk/copyright",
                 "usr/share/doc/tolvesk/changelog.gz"):
        check(os.path.isfile(os.path.join(root, path)), "the package lacks /" + path)
    program = os.path.join(root, COMMAND.lstrip("/"))
    check(os.path.islink(program) and not os.path.isabs(os.readlink(program)),
          "%s is not a relative link" % COMMAND)
    check(os.access(os.path.realpath(program), os.X_OK)
          and os.path.realpath(program).startswith(os.path.realpath(root) + "/"),
          "%s does not lead to the program inside the package" % COMMAND)
    shipped = [p for p in glob.glob(os.path.join(root, "**", "Setting.ini"), recursive=True)]
    check(not shipped, "the package ships a settings file: %s" % shipped)

    desktop = os.path.join(root, "usr/share/applications/%s.desktop" % DESKTOP_ID)
    rc, out = call(["desktop-file-validate", desktop])
    check(rc == 0, "desktop-file-validate:\n" + out)
    with open(desktop, encoding="utf-8") as f:
        check("\nExec=%s\n" % COMMAND in f.read(), "the desktop file does not start " + COMMAND)
    rc, out = call(["appstreamcli", "validate", "--no-net",
                    os.path.join(root, "usr/share/metainfo/%s.metainfo.xml" % DESKTOP_ID)])
    check(rc == 0, "appstreamcli validate:\n" + out)
    return os.path.realpath(program)


def read_only_launcher(root, program, scratch):
    """A script that starts the program with the root mounted read-only over itself, in a
    mount namespace of its own. Root ignores write bits but not a read-only mount. Every
    step execs, so the script's process is the game's."""
    unshare = "unshare --mount" if os.getuid() == 0 else "unshare --mount --map-root-user"
    path = os.path.join(scratch, "launch")
    with open(path, "w") as f:
        f.write('#!/bin/sh\nexec %s sh -c \'mount --bind -o ro "$0" "$0" && exec "$1"\' %s %s\n'
                % (unshare, root, program))
    os.chmod(path, 0o755)
    rc, out = call(["sh", "-c", '%s sh -c \'mount --bind -o ro "$0" "$0" && touch "$0/probe"\' %s'
                    % (unshare, root)])
    check(rc != 0 and "Read-only file system" in out,
          "the unpacked root could not be mounted read-only: %s" % out.strip())
    return path


def writable_launcher(root, program, scratch):
    """A script that starts the program from the unpacked root as it is, which the user
    that unpacked it (root, in the test command) may write to."""
    check(os.access(os.path.dirname(program), os.W_OK),
          "the unpacked program's directory is not writable: nothing to check")
    path = os.path.join(scratch, "launch-writable")
    with open(path, "w") as f:
        f.write('#!/bin/sh\nexec %s\n' % program)
    os.chmod(path, 0o755)
    return path


def check_best_saved(home, root, score):
    """The round's best is in the player's file, and no settings file is in the install."""
    # A first game against an empty table is a new best, even with no hit.
    settings = os.path.join(home, ".local/share/tolvesk/Setting.ini")
    check(os.path.isfile(settings), "no Setting.ini in the player's data directory")
    with open(settings, "rb") as f:
        data = f.read()
    check(re.search(rb"^\[Score\]\r?\nScore1=%d\r?$" % score, data, re.M) is not None,
          "the best score %d is not in %s:\n%r" % (score, settings, data))
    stray = glob.glob(os.path.join(root, "**", "Setting.ini"), recursive=True)
    check(not stray, "the game wrote into its install: %s" % stray)


def play_round(session, launcher, home, scenes, artifacts):
    """One round from the install: title, five shots, the result, the title, Escape."""
    os.environ["HOME"] = home
    os.environ.pop("XDG_DATA_HOME", None)
    # The launcher is what the harness copies and starts; the game it execs stays in the
    # unpacked root.
    game = Game(session, launcher, read_layout(scenes), artifacts)
    try:
        game.start()
        check_title_screen(game, 0)
        start_game(game)
        _, score, _ = play_five(game)
        wait_for(lambda: title_is_back(game), 6, "the title screen after the result")
        game.escape()
        return score
    except Failure:
        game.screenshot("failure")
        raise
    finally:
        game.close()


def still_running(program):
    return processes_running(lambda exe: exe == program)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--build", required=True, help="a build directory configured for /usr")
    parser.add_argument("--version", required=True)
    parser.add_argument("--scenes", required=True, help="tolvesk_scenes, which prints the layout")
    parser.add_argument("--artifacts", required=True)
    args = parser.parse_args()

    shutil.rmtree(args.artifacts, ignore_errors=True)
    os.makedirs(args.artifacts)
    scratch = tempfile.mkdtemp(prefix="tolvesk-package-")
    try:
        deb = build_package(args.build, os.path.join(scratch, "out"), args.version)
        check_control(deb)
        root = os.path.join(scratch, "root")
        rc, out = call(["dpkg-deb", "-x", deb, root])
        check(rc == 0, "dpkg-deb -x failed:\n" + out)
        program = check_tree(root)
        launchers = (("writable", writable_launcher(root, program, scratch)),
                     ("read-only", read_only_launcher(root, program, scratch)))
        # One session for both rounds: the accessibility client keeps the first bus it sees.
        with Session() as session:
            for name, launcher in launchers:
                home = os.path.join(scratch, "home-" + name)
                os.makedirs(home)
                score = play_round(session, launcher, home, args.scenes, args.artifacts)
                check_best_saved(home, root, score)
                check(not still_running(program),
                      "processes left behind: %s" % still_running(program))
                print("%s install: score %d saved in the player's data directory" % (name, score))
    except Failure as error:
        print("FAILED: %s" % error)
        print("Screenshots of this run: %s" % args.artifacts)
        return 1
    finally:
        shutil.rmtree(scratch, ignore_errors=True)
    shutil.rmtree(args.artifacts, ignore_errors=True)
    print("passed: package")
    return 0


if __name__ == "__main__":
    sys.exit(main())
