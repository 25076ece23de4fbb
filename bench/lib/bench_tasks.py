"""The benchmark tasks: for each task the command line of every tool, and how to read the set of
files a tool reported from what it printed."""

import os

# Tool names as the tables show them.
QOB, RG, GREP, FIND = "QOB", "rg", "grep", "find"


class Task:
    def __init__(self, key, title, target, commands, readers, hit_check=None, translation=None):
        self.key = key            # "a" .. "i"
        self.title = title
        self.target = target      # most QOB / ripgrep wall-time ratio allowed
        self.commands = commands  # tool -> argv (without the core pinning)
        self.readers = readers    # tool -> function(bytes) -> set of corpus-relative names
        # None, or (argv, reader, QOB reader): a command whose output gives the number of hits
        # per file, and the readers that turn its and QOB's output into {name: hits}.
        self.hit_check = hit_check
        # For a pattern task: the QOB pattern and the regular expression ripgrep and grep get.
        self.translation = translation

    def tools(self):
        return list(self.commands)


def _normal(name):
    """A corpus-relative name in the one form all tools are compared in."""
    return name.replace("\\", "/").upper()


def _strip_root(root):
    prefix = root.rstrip("/") + "/"

    def strip(path):
        if path.startswith(prefix):
            return path[len(prefix):]
        if path.startswith("./"):
            return path[2:]
        return path
    return strip


def _lines(output):
    for raw in output.split(b"\n"):
        if raw.endswith(b"\r"):
            raw = raw[:-1]
        if raw:
            yield raw.decode("latin-1")


def name_list_reader(root):
    """rg -l, rg --files, grep -l, find: one name per line."""
    strip = _strip_root(root)
    return lambda output: {_normal(strip(line)) for line in _lines(output)}


def hit_line_reader(root):
    """rg -n and grep -n: "name:line:text" per hit line; the corpus names hold no colon."""
    strip = _strip_root(root)
    prefix = root.rstrip("/") + "/"

    def read(output):
        names = set()
        for raw in output.split(b"\n"):
            if not raw:
                continue
            text = raw.decode("latin-1")
            # Skip past the root first: the host path of the corpus may itself hold a colon.
            start = len(prefix) if text.startswith(prefix) else 0
            colon = text.find(":", start)
            if colon > 0:
                names.add(_normal(strip(text[:colon])))
        return names
    return read


def qob_reader(drive):
    """qobsearch prints the whole result list: report lines, then each found file as a line whose
    second character is ":" ("C:\\DIR\\NAME.TXT"), followed by its detail lines ("Line:", "=>",
    "+ ", sizes, dates, string display lines), none of which has a colon there."""
    head = drive.upper() + ":\\"

    def read(output):
        names = set()
        for line in _lines(output):
            if len(line) > 2 and line[1] == ":" and line.upper().startswith(head):
                names.add(_normal(line[len(head):]))
        return names
    return read


def match_count_reader(root):
    """rg --count-matches: "name:count" per file."""
    strip = _strip_root(root)

    def read(output):
        counts = {}
        for line in _lines(output):
            name, _, count = line.rpartition(":")
            if name and count.isdigit():
                counts[_normal(strip(name))] = int(count)
        return counts
    return read


def qob_hit_reader(drive):
    """The hits QOB lists per file: one "Line:" description line per hit in the file's block."""
    head = drive.upper() + ":\\"

    def read(output):
        counts, current = {}, None
        for line in _lines(output):
            if len(line) > 2 and line[1] == ":" and line.upper().startswith(head):
                current = _normal(line[len(head):])
                counts.setdefault(current, 0)
            elif line.startswith("Line:") and current is not None:
                counts[current] += 1
        return counts
    return read


def qob_base(qobsearch, root, drive="C"):
    return [qobsearch, "--drive", f"{drive}={root}", "--pattern", "*"]


def make_tasks(root, qobsearch, rare, rare2, common, qob_extra=()):
    names = name_list_reader(root)
    hits = hit_line_reader(root)
    qob = qob_reader("C")
    base = qob_base(qobsearch, root)
    extra = list(qob_extra)
    # No context lines for QOB: ripgrep shows none either.
    quiet = ["--context", "0"]
    grep = ["grep", "-r"]

    def readers(search_reader):
        return {QOB: qob, RG: search_reader, GREP: search_reader}

    return [
        Task("a", "rare, case-sensitive", 1.0,
             {QOB: base + ["--string", rare, "--case"] + quiet + extra,
              RG: ["rg", "-l", "-F", rare, root],
              GREP: grep + ["-l", "-F", rare, root]},
             readers(names)),
        Task("b", "rare, case-insensitive", 1.0,
             {QOB: base + ["--string", rare] + quiet + extra,
              RG: ["rg", "-l", "-i", "-F", rare, root],
              GREP: grep + ["-l", "-i", "-F", rare, root]},
             readers(names)),
        Task("c", "two rare, OR", 1.0,
             {QOB: base + ["--string", rare, "--case", "--string", rare2, "--case"] + quiet + extra,
              RG: ["rg", "-l", "-e", rare, "-e", rare2, root],
              GREP: grep + ["-l", "-e", rare, "-e", rare2, root]},
             readers(names)),
        Task("d", "common, all hits, lines", 1.0,
             {QOB: base + ["--string", common, "--case", "--all"] + quiet + extra,
              RG: ["rg", "-n", "-F", common, root],
              GREP: grep + ["-n", "-F", common, root]},
             readers(hits),
             hit_check=(["rg", "--count-matches", "-F", common, root], match_count_reader(root),
                        qob_hit_reader("C"))),
        Task("e", "name search *", 1.2,
             {QOB: base + extra,
              RG: ["rg", "--files", root],
              FIND: ["find", root, "-type", "f"]},
             {QOB: qob, RG: names, FIND: names}),
    ] + pattern_tasks(root, base, extra, quiet, rare, common)


# The pattern tasks. Each QOB pattern (default meta characters) with the regular expression that
# matches the same: "!" any byte but a letter or digit, "@" a letter, "{m,n}X" m to n of X,
# "[x-y]" a range. ripgrep gets it with (?-u), so that classes are sets of bytes and -i folds
# ASCII letters only, as QOB does; GNU grep runs with LC_ALL=C.
PATTERN_TASKS = [
    # key, title, target, QOB pattern, regular expression, case-sensitive, all hits
    ("f", "rare + class + repeat", 1.0, "{rare}!{{2,5}}@", "{rare}[^A-Za-z0-9][A-Za-z]{{2,5}}",
     True, False),
    ("g", "classes and ranges only", 1.2, "[JX]@[l-z][p-r]", "[JX][A-Za-z][l-z][p-r]", True, False),
    ("h", "(f) case-insensitive", 1.0, "{rare}!{{2,5}}@", "{rare}[^A-Za-z0-9][A-Za-z]{{2,5}}",
     False, False),
    ("i", "common as pattern, all, lines", 1.0, "{common_head}@{common_tail}",
     "{common_head}[A-Za-z]{common_tail}", True, True),
]


def pattern_tasks(root, base, extra, quiet, rare, common):
    names = name_list_reader(root)
    hits = hit_line_reader(root)
    qob = qob_reader("C")
    # The common word with one letter in its middle as a class ("zeph@r").
    words = {"rare": rare, "common_head": common[:4], "common_tail": common[5:]}
    tasks = []
    for key, title, target, pattern, regex, case, all_hits in PATTERN_TASKS:
        pattern = pattern.format(**words)
        regex = regex.format(**words)
        qob_args = base + ["--string", pattern, "--regex"] + (["--case"] if case else [])
        qob_args += (["--all"] if all_hits else []) + quiet + extra
        rg_flags = ["-n"] if all_hits else ["-l"]
        rg_flags += [] if case else ["-i"]
        grep_flags = (["-n"] if all_hits else ["-l"]) + ([] if case else ["-i"])
        reader = hits if all_hits else names
        hit_check = None
        if all_hits:
            hit_check = (["rg", "--count-matches"] + ([] if case else ["-i"]) +
                         ["(?-u)" + regex, root], match_count_reader(root), qob_hit_reader("C"))
        tasks.append(Task(key, title, target,
                          {QOB: qob_args,
                           RG: ["rg"] + rg_flags + ["(?-u)" + regex, root],
                           GREP: ["grep", "-r", "-E"] + grep_flags + [regex, root]},
                          {QOB: qob, RG: reader, GREP: reader}, hit_check=hit_check,
                          translation=(pattern, regex)))
    return tasks


def tool_env(tool):
    env = dict(os.environ)
    env.pop("RIPGREP_CONFIG_PATH", None)
    env.pop("GREP_OPTIONS", None)
    if tool == GREP:
        # GNU grep's fastest form: bytes, no multibyte case folding (the corpus is ASCII).
        env["LC_ALL"] = "C"
    return env
