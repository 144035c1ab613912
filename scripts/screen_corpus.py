#!/usr/bin/env python3
"""Records what the program writes for a fixed corpus of dialogues, so that two builds can be
compared byte for byte (diff -r of two output folders).

Each dialogue runs three ways: through a pipe (the transcript), on an 80 x 25 pseudo-terminal
with TERM=xterm-256color (every escape sequence and colour), and on one with TERM=dumb. For each
run the folder gets <name>.<way>.out (standard output, or the terminal's raw output), .err and
.status. Dialogues whose names begin with "ascii-" use only printable ASCII answers; "exotic-"
ones type controls, stand-ins and non-ASCII text.

    scripts/screen_corpus.py PROGRAM OUTDIR [--only PREFIX] [--count N] [--seed S]

The dialogues come from a seeded generator that follows the program's questions, so every one
ends with ESC at the final prompt; a run that does not end within its deadline is recorded as
a timeout.
"""
import argparse
import os
import pty
import random
import select
import signal
import struct
import subprocess
import sys
import termios
import fcntl
import time

ASCII_SYMBOLS = list("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+*#@ ")
# A symbol is one byte: controls, and bytes that are no whole UTF-8 character.
EXOTIC_SYMBOLS = ["\t", "\x01", "\x1f", "\x85", "\x9b", "\xe9", "\xff"]
EXOTIC_TEXT = ["Esp\xc3\xa1\xc3\xb1a", "\xe4\xb8\xad\xe6\x96\x87", "tab\there", "ctl\x01x",
               "c1\xc2\x9b2J", "bad\xff\xfebytes", "e\xcc\x81t\xc3\xa9"]


class Dialogue:
    """Answers as the program asks for them: `lines` are whole answers, `keys` single keys."""

    def __init__(self, name, options):
        self.name = name
        self.options = options
        self.items = []  # ("line", bytes) or ("key", bytes)

    def line(self, text):
        self.items.append(("line", text.encode("latin-1") if isinstance(text, str) else text))

    def key(self, byte):
        self.items.append(("key", byte))

    def keys(self, text):
        """Single keys, "\n" standing for ENTER (a line feed in a pipe, CR on a terminal)."""
        for ch in text:
            self.items.append(("enter", b"") if ch == "\n" else ("key", ch.encode("latin-1")))

    def piped(self):
        out = b""
        for kind, data in self.items:
            out += data + b"\n" if kind in ("line", "enter") else data
        return out

    def typed(self):
        out = b""
        for kind, data in self.items:
            if kind == "line":
                # On a terminal an ESC inside a line would join the next byte as an Alt key:
                # only the piped form types it.
                out += data.replace(b"\x1b", b"") + b"\r"
            elif kind == "enter":
                out += b"\r"
            else:
                out += data
        return out


def pick_text(rng, exotic):
    if exotic and rng.random() < 0.5:
        return rng.choice(EXOTIC_TEXT)
    return rng.choice(["", "", "Drosophila", "Homo sapiens", " ", "Mus musculus",
                       "a very long species name that goes on and on past the edge of the screen"
                       " and wraps"])


def counts_attempt(d, rng, genotypes, population, percent, allow_errors):
    """Types one attempt of the counts; returns True when it passes the sum check."""
    asked = genotypes - 1
    left = float(population)
    values = []
    for i in range(asked):
        if allow_errors and rng.random() < 0.15:
            d.line(rng.choice(["abc", "", "1,5", "inf", "nan", "-3", "1e", " "]))
        if percent:
            share = round(rng.uniform(0, left / max(1, asked - i)), rng.choice([0, 1, 2]))
            text = ("%g" % share) if rng.random() < 0.5 else ("%.2f" % share)
            values.append(float(text))
        else:
            share = rng.randint(0, int(left // max(1, asked - i)))
            if rng.random() < 0.1:
                text = "%d.5" % share
                values.append(float(round(share + 0.5)) if share % 2 else float(share))
            elif rng.random() < 0.05:
                text = "%d.4" % share
                values.append(float(share))
            else:
                text = str(share)
                values.append(float(share))
        left -= values[-1]
        d.line(text)
    return sum(values) <= population + (1e-9 if percent else 0)


def enter_counts(d, rng, genotypes, population, percent, allow_errors):
    while True:
        if allow_errors and rng.random() < 0.1 and genotypes > 1:
            # A sum beyond the population: the error, ENTER, and the whole attempt again.
            for i in range(genotypes - 1):
                d.line(str(population + (1 if i == 0 else 0)))
            d.line(rng.choice(["", "whatever"]))
            continue
        ok = counts_attempt(d, rng, genotypes, population, percent, allow_errors)
        if not ok:
            d.line("")  # ENTER after the sum error
            continue
        if allow_errors and rng.random() < 0.15:
            d.line(rng.choice(["yes", " y", "x"]))
        if allow_errors and rng.random() < 0.1:
            d.line(rng.choice(["n", "N"]))
            continue
        d.line(rng.choice(["", "y", "Y"]))
        return


def analysis(d, rng, exotic, test, allow_errors):
    d.line(pick_text(rng, exotic))
    d.line(pick_text(rng, exotic))
    d.line(pick_text(rng, exotic) if rng.random() < 0.5 else "")
    k = rng.randint(1, 5)
    if allow_errors and rng.random() < 0.3:
        d.line(rng.choice(["7", "0", "two", "", "-1"]))
    d.line(rng.choice([str(k), str(k), " %d" % k, "$%d" % k]))
    x_linked = rng.random() < 0.4
    if allow_errors and rng.random() < 0.3:
        d.line(rng.choice(["yes", " y", "x"]))
    d.line(rng.choice(["y", "Y"]) if x_linked else rng.choice(["", "n", "N"]))
    symbols = []
    pool = ASCII_SYMBOLS + (EXOTIC_SYMBOLS if exotic else [])
    for _ in range(k):
        if allow_errors and rng.random() < 0.2:
            d.line(rng.choice(["", "AB", "/", "-"] + symbols[:1]))
        while True:
            s = rng.choice(pool)
            if s not in symbols and not (s == "\x1b"):
                break
        symbols.append(s)
        d.line(s)
    percent = rng.random() < 0.25
    if allow_errors and rng.random() < 0.3:
        # Under --test a sample of any size from 1 is taken: 99 is refused only without it.
        d.line(rng.choice((["0"] if test else ["99", "0"]) + ["abc", "12.5", " ", "2147483648"]))
    if percent:
        population = 100
        d.line("")
    else:
        population = rng.choice([100, 100, 250, 1000, 12345, 10**6, 2147483647])
        d.line(str(population))
    observed = k if x_linked else k * (k + 1) // 2
    enter_counts(d, rng, observed, population, percent, allow_errors)
    if test and x_linked and not percent:
        if rng.random() < 0.25:
            d.line("")
        else:
            if allow_errors and rng.random() < 0.3:
                d.line(rng.choice(["0", "abc"]))
            females = rng.choice([100, 200, 1000, 5000])
            d.line(str(females))
            enter_counts(d, rng, k * (k + 1) // 2, females, False, allow_errors)
    d.line(rng.choice(["", "typed before enter"]))  # the report's prompt
    if test:
        d.line("")  # the test screen's prompt


FIXED = [
    # The typical analysis, and the classic published samples under --test.
    ("ascii-typical", [], ["Drosophila", "eye colour", "", "2", "n", "A", "a", "100", "36", "48",
                           "y", ""]),
    ("ascii-mn-test", ["--test"], ["", "", "", "2", "", "M", "N", "1000", "298", "489", "", "",
                                   ""]),
    ("ascii-x-test", ["--test"], ["", "", "", "2", "y", "A", "B", "100", "30", "y", "100", "36",
                                  "48", "y", "", ""]),
    ("ascii-five-test", ["--test"], ["", "", "", "5", "n", "A", "B", "C", "D", "E", "1000"] +
     [str(40 + 3 * i) for i in range(14)] + ["y", "", ""]),
    ("ascii-percent-test", ["--test"], ["", "", "", "2", "", "A", "a", "", "33.3", "33.3", "", "", ""]),
    ("ascii-one-allele-test", ["--test"], ["", "", "", "1", "", "A", "500", "", "", ""]),
    ("exotic-tab-five-test", ["--test"], ["", "", "", "5", "n", "A", "B", "C", "D", "\t", "1000"] +
     [str(40 + 3 * i) for i in range(14)] + ["y", "", ""]),
    # The keys of the test screen and of the screens behind it, meaningless ones among them.
    ("ascii-mn-keys-test", ["--test"], ["", "", "", "2", "", "M", "N", "1000", "298", "489", "",
                                        "", "wx\n3bq1tdw2tdb\n"]),
    ("ascii-x-keys-test", ["--test"], ["", "", "", "2", "y", "A", "B", "100", "30", "y", "100",
                                       "36", "48", "y", "", "w\n\nbdxbt\n"]),
    ("ascii-males-keys-test", ["--test"], ["", "", "", "3", "y", "A", "B", "C", "100", "30", "20",
                                           "y", "", "", "wdx2bt\n"]),
    ("ascii-five-keys-test", ["--test"], ["", "", "", "5", "n", "A", "B", "C", "D", "E", "1000"] +
     [str(40 + 3 * i) for i in range(14)] + ["y", "", "d5b3w\nT\n"]),
    ("ascii-percent-keys-test", ["--test"], ["", "", "", "2", "", "A", "a", "", "33.3", "33.3", "",
                                             "", "wdbt\n"]),
    ("ascii-one-allele-keys-test", ["--test"], ["", "", "", "1", "", "A", "500", "", "", "wd2t\n"]),
    # The phenotype analysis, autosomal and X-linked with affected females.
    ("ascii-phenotype", ["--phenotype"], ["", "", "", "", "", "B", "b", "", "0.04", "", ""]),
    ("ascii-phenotype-x", ["--phenotype"], ["", "", "", "", "y", "B", "b", "1000", "80",
                                            "10 of 1000", ""]),
    # An ABO-like system of three alleles: the report's keys, to the working and to related parents.
    ("ascii-abo-keys", ["--phenotype"], ["", "", "", "3", "2", "A", "B", "O", "1000", "420", "100",
                                         "40", "y", "0.0625", "wbf\n"]),
]


def generate(count, seed):
    rng = random.Random(seed)
    dialogues = []
    for name, options, lines in FIXED:
        d = Dialogue(name, options)
        for line in lines[:-1]:
            d.line(line)
        # A last item that ends in a line end is keys (the test screen's), else the last answer.
        if lines and lines[-1].endswith("\n"):
            d.keys(lines[-1])
        elif lines:
            d.line(lines[-1])
        d.key(b"\x1b")
        dialogues.append(d)
    for i in range(count):
        exotic = i % 4 == 3
        test = i % 2 == 1
        d = Dialogue("%s-%03d" % ("exotic" if exotic else "ascii", i), ["--test"] if test else [])
        analyses = rng.choice([1, 1, 1, 2])
        for a in range(analyses):
            analysis(d, rng, exotic, test, allow_errors=rng.random() < 0.7)
            # Not CR: in a pipe a CR and the LF of an empty answer after it are one line end.
            d.key(b"\x1b" if a == analyses - 1 else rng.choice([b"x", b" ", b"q"]))
        dialogues.append(d)
    return dialogues


def run_piped(program, d, env):
    proc = subprocess.run([program] + d.options, input=d.piped(), capture_output=True, env=env,
                          timeout=120)
    return proc.stdout, proc.stderr, proc.returncode


def run_pty(program, d, env, deadline=120.0):
    master, slave = pty.openpty()
    fcntl.ioctl(slave, termios.TIOCSWINSZ, struct.pack("HHHH", 25, 80, 0, 0))
    err_r, err_w = os.pipe()
    proc = subprocess.Popen([program] + d.options, stdin=slave, stdout=slave, stderr=err_w,
                            env=env, start_new_session=True)
    os.close(slave)
    os.close(err_w)
    typed = d.typed()
    # The final ESC goes alone, after the program had time to reach the final prompt, so that it
    # is a key of its own and not the start of a sequence.
    body, last = (typed[:-1], typed[-1:]) if typed.endswith(b"\x1b") else (typed, b"")
    out = b""
    err = b""
    start = time.monotonic()
    # Nothing is typed before the first prompt: until the program sets its own mode the
    # terminal would echo the keys itself, at a moment that varies from run to run.
    while b"? " not in out and time.monotonic() - start < deadline and proc.poll() is None:
        r, _, _ = select.select([master], [], [], 0.05)
        if r:
            try:
                out += os.read(master, 65536)
            except OSError:
                break
    sent = 0
    last_sent = False
    quiet_since = time.monotonic()
    status = None
    while time.monotonic() - start < deadline:
        wfds = [master] if sent < len(body) else []
        r, w, _ = select.select([master, err_r], wfds, [], 0.05)
        if master in w:
            n = os.write(master, body[sent:sent + 256])
            sent += n
        if master in r:
            try:
                chunk = os.read(master, 65536)
            except OSError:
                chunk = b""
            if chunk:
                out += chunk
                quiet_since = time.monotonic()
        if err_r in r:
            chunk = os.read(err_r, 65536)
            err += chunk
        if proc.poll() is not None:
            status = proc.returncode
            # Drain what is left.
            while True:
                r, _, _ = select.select([master], [], [], 0.05)
                if not r:
                    break
                try:
                    chunk = os.read(master, 65536)
                except OSError:
                    break
                if not chunk:
                    break
                out += chunk
            break
        if sent >= len(body) and not last_sent and last and time.monotonic() - quiet_since > 0.3:
            os.write(master, last)
            last_sent = True
    if status is None:
        os.killpg(proc.pid, signal.SIGKILL)
        proc.wait()
        status = "timeout"
    os.close(master)
    while True:
        r, _, _ = select.select([err_r], [], [], 0)
        if not r:
            break
        chunk = os.read(err_r, 65536)
        if not chunk:
            break
        err += chunk
    os.close(err_r)
    return out, err, status


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("program")
    parser.add_argument("outdir")
    parser.add_argument("--only", default="")
    parser.add_argument("--count", type=int, default=240)
    parser.add_argument("--seed", type=int, default=20261225)
    parser.add_argument("--ways", default="pipe,xterm,dumb")
    args = parser.parse_args()
    os.makedirs(args.outdir, exist_ok=True)
    base_env = {"PATH": "/usr/bin:/bin", "LANG": "C.UTF-8", "ESCDELAY": "25"}
    ways = args.ways.split(",")
    dialogues = [d for d in generate(args.count, args.seed) if d.name.startswith(args.only)]
    for d in dialogues:
        with open(os.path.join(args.outdir, d.name + ".in"), "wb") as f:
            f.write(d.piped())
        for way in ways:
            if way == "pipe":
                out, err, status = run_piped(args.program, d, base_env)
            else:
                env = dict(base_env, TERM="xterm-256color" if way == "xterm" else "dumb")
                out, err, status = run_pty(args.program, d, env)
            stem = os.path.join(args.outdir, "%s.%s" % (d.name, way))
            with open(stem + ".out", "wb") as f:
                f.write(out)
            with open(stem + ".err", "wb") as f:
                f.write(err)
            with open(stem + ".status", "w") as f:
                f.write("%s\n" % status)
    print("%d dialogues, %d runs into %s" % (len(dialogues), len(dialogues) * len(ways),
                                           args.outdir))


if __name__ == "__main__":
    main()
