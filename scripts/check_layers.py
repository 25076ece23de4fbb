#!/usr/bin/env python3
"""Checks that no source file includes a header of a layer above its own and that Qt is included
only where the layers allow it. The layers and the folders that form them are read from
cmake/layers.txt (lowest first; "*/ui" stands for every ui folder; "qt" marks the layers that may
use Qt). Prints each offending include and exits with 1; exits with 0 when all is well.

Usage: check_layers.py [--layers FILE] [SRC_DIR]   (defaults: cmake/layers.txt and src of this tree)
"""
import argparse
import os
import re
import sys

SOURCE_SUFFIXES = (".h", ".hpp", ".inc", ".cpp", ".cc")
QUOTED = re.compile(r'\s*#\s*include\s*"([^"]+)"')
ANGLED = re.compile(r"\s*#\s*include\s*<([^>]+)>")
QT_HEADER = re.compile(r"^Q[A-Za-z0-9]*(/|$)")


class Layers:
    def __init__(self, path):
        self.rows = []  # (folders, qt) lowest first
        with open(path, encoding="utf-8") as table:
            for line in table:
                words = line.split()
                if not words or words[0].startswith("#"):
                    continue
                qt = "qt" in words
                self.rows.append(([w for w in words if w != "qt"], qt))

    def of(self, folder):
        """The layer number of a folder under src/ ("search", "shell/ui"), or None."""
        for number, (folders, _) in enumerate(self.rows):
            for word in folders:
                if word == folder or (word == "*/ui" and re.fullmatch(r"[^/]+/ui", folder)):
                    return number
        return None

    def name(self, number):
        return " ".join(self.rows[number][0])

    def allows_qt(self, number):
        return self.rows[number][1]


def folder_of(relative):
    """The layer folder of a path relative to src/: "shell/ui" for shell/ui/x.h, "gui" for gui/x.h."""
    parts = relative.split("/")
    if len(parts) >= 3 and parts[1] == "ui":
        return parts[0] + "/ui"
    return parts[0] if len(parts) >= 2 else None


def check(src, layers):
    problems = []
    unknown = set()
    for directory, subdirs, files in os.walk(src):
        subdirs.sort()
        for file_name in sorted(files):
            if not file_name.endswith(SOURCE_SUFFIXES):
                continue
            path = os.path.join(directory, file_name)
            relative = os.path.relpath(path, src).replace(os.sep, "/")
            folder = folder_of(relative)
            mine = layers.of(folder) if folder else None
            if mine is None:
                unknown.add(folder or ".")
                continue
            with open(path, encoding="utf-8", errors="replace") as text:
                for number, line in enumerate(text, 1):
                    where = f"{os.path.relpath(path)}:{number}"
                    quoted = QUOTED.match(line)
                    if quoted:
                        # As the compiler looks: beside the including file first, then from
                        # the include root (src/ as seen by the layer).
                        target = quoted.group(1)
                        local = os.path.normpath(os.path.join(os.path.dirname(relative), target))
                        if local.startswith(".."):
                            problems.append(f"{where}: includes {target}, outside src/")
                            continue
                        if os.path.exists(os.path.join(src, local)):
                            target = local.replace(os.sep, "/")
                        theirs = layers.of(folder_of(target) or "")
                        if theirs is not None and theirs > mine:
                            problems.append(
                                f"{where}: includes {quoted.group(1)} of layer "
                                f"'{layers.name(theirs)}', above its own layer '{layers.name(mine)}'")
                        continue
                    angled = ANGLED.match(line)
                    if angled and QT_HEADER.match(angled.group(1)) and not layers.allows_qt(mine):
                        problems.append(f"{where}: includes Qt ({angled.group(1)}) in layer "
                                        f"'{layers.name(mine)}', which must not use Qt")
    for folder in sorted(unknown):
        problems.append(f"src/{folder} belongs to no layer: add it to the layer table")
    return problems


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--layers", default=os.path.join(here, "..", "cmake", "layers.txt"))
    parser.add_argument("src", nargs="?", default=os.path.join(here, "..", "src"))
    args = parser.parse_args()
    problems = check(args.src, Layers(args.layers))
    for problem in problems:
        print(problem)
    if problems:
        print(f"{len(problems)} include(s) break the layers (see {os.path.relpath(args.layers)})")
        return 1
    print("layers: every include stays within its layer or below")
    return 0


if __name__ == "__main__":
    sys.exit(main())
