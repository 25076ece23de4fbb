"""Runs one command of a benchmark and measures its wall time and peak memory."""

import os
import subprocess
import threading
import time

# GNU time reports the peak memory of the command alone. The kernel's own figure for a child of
# this script (wait4) would start from this Python process's size, which the child inherits until
# it executes the command.
GNU_TIME = "/usr/bin/time"


class Run:
    def __init__(self, seconds, peak_kb, returncode, timed_out, out_path, err_path, cpu=0.0):
        self.seconds = seconds
        self.cpu = cpu                  # user and system time of the command, in seconds
        self.peak_kb = peak_kb          # the largest resident set of the process, in KB
        self.returncode = returncode
        self.timed_out = timed_out
        self.out_path = out_path
        self.err_path = err_path

    def output(self):
        with open(self.out_path, "rb") as f:
            return f.read()

    def errors(self):
        with open(self.err_path, "rb") as f:
            return f.read().decode("latin-1")


def run_once(argv, env, out_path, err_path, timeout):
    """Runs argv with its output in out_path (a real file: ripgrep and grep stop at the first match
    when they write to /dev/null) and returns a Run."""
    mem_path = out_path + ".mem"
    use_time = os.access(GNU_TIME, os.X_OK)
    if use_time:
        argv = [GNU_TIME, "-f", "%M", "-o", mem_path] + argv
    with open(out_path, "wb") as out, open(err_path, "wb") as err:
        started = time.perf_counter()
        try:
            proc = subprocess.Popen(argv, stdout=out, stderr=err, stdin=subprocess.DEVNULL, env=env,
                                    start_new_session=True)
        except OSError as e:
            err.write(f"cannot start {argv[0]}: {e}\n".encode())
            return Run(0.0, 0, 127, False, out_path, err_path)
        timed_out = []

        def kill():
            timed_out.append(True)
            try:
                os.killpg(proc.pid, 9)   # the command too, not only GNU time
            except OSError:
                pass
        timer = threading.Timer(timeout, kill)
        timer.start()
        try:
            _, status, usage = os.wait4(proc.pid, 0)
        finally:
            timer.cancel()
        seconds = time.perf_counter() - started
        proc.returncode = os.waitstatus_to_exitcode(status)
    peak_kb = usage.ru_maxrss
    if use_time:
        peak_kb = _read_peak(mem_path, peak_kb)
    cpu = usage.ru_utime + usage.ru_stime   # GNU time's and the command's it waited for
    return Run(seconds, peak_kb, proc.returncode, bool(timed_out), out_path, err_path, cpu)


def _read_peak(path, fallback):
    # GNU time writes "Command exited with non-zero status N" before the figure when the command
    # failed; the figure is the last line.
    try:
        with open(path) as f:
            lines = f.read().split()
        return int(lines[-1])
    except (OSError, ValueError, IndexError):
        return fallback
