#!/usr/bin/env python3
"""Fails when a source file includes from a folder above its own.

The folders stand in one order, lowest first; a file may include from its own folder and
from any folder below it, never from one above. tools/, bench/, fuzz/ and tests/ stand
above everything and are not checked.
"""
import pathlib
import re
import sys

# Lowest first. platform/ holds no sources of its own: each folder in it is a layer.
LAYERS = [
    "platform/paint", "platform/window", "res", "support", "game", "field", "store", "task",
    "platform/gtk", "app",
]

INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.MULTILINE)


def layer_of(path):
    """The layer a repository path belongs to (the longest matching folder), or None."""
    best = None
    for name in LAYERS:
        if path == name or path.startswith(name + "/"):
            if best is None or len(name) > len(best):
                best = name
    return best


def main():
    root = pathlib.Path(__file__).resolve().parent.parent
    rank = {name: i for i, name in enumerate(LAYERS)}
    faults = []
    # A source outside every layer (one left in platform/ itself, say) would escape the
    # check, and would let a folder hold sources beside a layer nested in it.
    for folder in ["platform"] + LAYERS:
        for source in sorted((root / folder).glob("*")):
            if source.suffix in (".h", ".cpp", ".in") and \
                    layer_of(source.relative_to(root).as_posix()) != folder:
                faults.append("%s: stands in no layer's own folder" % source.relative_to(root))
    for name in LAYERS:
        for source in sorted((root / name).glob("*")):
            if source.suffix not in (".h", ".cpp", ".in"):
                continue
            own = layer_of(source.relative_to(root).as_posix())
            text = source.read_text(encoding="utf-8")
            for match in INCLUDE.finditer(text):
                target = layer_of(match.group(1))
                if target is not None and rank[target] > rank[own]:
                    line = text.count("\n", 0, match.start()) + 1
                    faults.append("%s:%d: %s includes %s, which stands above it"
                                  % (source.relative_to(root), line, own, match.group(1)))
    for fault in faults:
        print(fault, file=sys.stderr)
    if faults:
        print("Folders, lowest first: " + ", ".join(LAYERS), file=sys.stderr)
        return 1
    print("Includes run only downwards (%s)." % ", ".join(LAYERS))
    return 0


if __name__ == "__main__":
    sys.exit(main())
