#!/usr/bin/env python3
"""The layer check over small planted trees: each upward include or misplaced Qt include fails it,
includes within a layer or downwards pass."""
import os
import subprocess
import sys
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
CHECK = os.path.join(HERE, "..", "..", "scripts", "check_layers.py")
LAYERS = os.path.join(HERE, "..", "..", "cmake", "layers.txt")

# (file under src/, its text, whether the check must pass)
CASES = [
    ("search/walker.cpp", '#include "system/text_utils.h"\n#include "platform/file.h"\n', True),
    ("shell/profile.cpp", '#include "command/batch.h"\n#include "search/walker.h"\n', True),
    ("shell/ui/main_frame.cpp", '#include "gui/dialog_units.h"\n#include <QWidget>\n', True),
    ("tools/ui/report.cpp", '#include "shell/ui/main_frame.h"\n', True),
    ("app/main.cpp", '#include "shell/ui/program_start.h"\n#include <QGuiApplication>\n', True),
    ("search/walker.cpp", '#include "walker_read_ahead.h"\n#include <vector>\n', True),
    ("system/config_sys.cpp", '#include "search/walker.h"\n', False),
    ("platform/file.cpp", '  #  include "system/text_utils.h"\n', False),
    ("search/walker.cpp", '#include "shell/profile.h"\n', False),
    ("shell/profile.cpp", '#include "shell/ui/main_frame.h"\n', False),
    ("shell/profile.cpp", '#include "ui/main_frame.h"\n', False),
    ("gui/dialog_units.cpp", '#include "shell/ui/main_frame.h"\n', False),
    ("shell/ui/main_frame.cpp", '#include "app/command_line.h"\n', False),
    ("system/text_utils.cpp", '#include "../gui/fonts.h"\n', False),
    ("search/walker.cpp", '#include <QString>\n', False),
    ("platform/file.h", '#include <QtCore/QFile>\n', False),
    ("extras/thing.cpp", '#include "platform/file.h"\n', False),
]

# Headers the planted includes name, so that relative includes resolve as the compiler would.
HEADERS = ["platform/file.h", "system/text_utils.h", "search/walker.h",
           "search/walker_read_ahead.h", "shell/profile.h", "command/batch.h", "gui/fonts.h",
           "gui/dialog_units.h", "shell/ui/main_frame.h", "shell/ui/program_start.h",
           "app/command_line.h"]


class CheckLayersTest(unittest.TestCase):
    def run_check(self, planted, text):
        with tempfile.TemporaryDirectory() as src:
            for header in HEADERS:
                os.makedirs(os.path.join(src, os.path.dirname(header)), exist_ok=True)
                open(os.path.join(src, header), "w").close()
            path = os.path.join(src, planted)
            os.makedirs(os.path.dirname(path), exist_ok=True)
            with open(path, "w") as out:
                out.write(text)
            return subprocess.run([sys.executable, CHECK, "--layers", LAYERS, src],
                                  capture_output=True, text=True)

    def test_cases(self):
        for planted, text, passes in CASES:
            with self.subTest(file=planted, text=text):
                run = self.run_check(planted, text)
                self.assertEqual(run.returncode == 0, passes, run.stdout + run.stderr)
                if not passes:
                    self.assertIn(os.path.basename(planted) if "extras" not in planted
                                  else "src/extras", run.stdout)


if __name__ == "__main__":
    unittest.main()
