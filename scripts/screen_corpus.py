#!/usr/bin/env python3
"""Records what the program writes for a fixed corpus of dialogues, so that two builds can be
compared byte for byte (diff -r of two output folders).

Each dialogue runs three ways: through a pipe (the transcript), on an 80 x 25 pseudo-terminal
with TERM=xterm-256color (every escape sequence and colour), and on one with TERM=dumb. For each
run the folder gets <name>.<way>.out (standard output, or the terminal's raw output), .err and
.status; <name>.in is the dialogue as piped. Dialogues whose names begin with "ascii-" use only
printable ASCII answers; "exotic-" ones type controls, stand-ins and non-ASCII text.

    scripts/screen_corpus.py PROGRAM OUTDIR [--only PREFIX] [--count N] [--phenotypes N]
                             [--dominance N] [--evolutions N] [--seed S] [--ways pipe,xterm,dumb]

The dialogues come from seeded generators that follow the program's questions, so every one
ends with ESC at the final prompt: the fixed ones, then the count dialogues with and without
--test (--count), the phenotype dialogues of two alleles, recessive or X-linked (--phenotypes),
those of 3 to 5 alleles, dominance series and ABO-like (--dominance), and those of --evolve
(--evolutions). Each family draws from a generator of its own, so that adding one leaves the
others as they were. The pages of a run of generations depend on what was computed: their
number is read from a piped run of the dialogue before it is recorded, and the walk through
them made to fit. A run that does not end within its deadline is recorded as a timeout; the
last line printed counts the runs that timed out or ended with another status than 0.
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

    def pages(self, seed):
        """The pages of a run of generations, walked with keys of `seed` and left with ENTER from
        the last; their number is known once the program has shown them (resolve_pages)."""
        self.items.append(("pages", seed))

    def piped(self):
        out = b""
        for kind, data in self.items:
            assert kind != "pages", "the walk through the pages is made first (resolve_pages)"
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


def pick_symbols(d, rng, k, exotic, allow_errors):
    """Types k distinct allele symbols, refused ones among them."""
    symbols = []
    pool = ASCII_SYMBOLS + (EXOTIC_SYMBOLS if exotic else [])
    for _ in range(k):
        if allow_errors and rng.random() < 0.2:
            d.line(rng.choice(["", "AB", "/", "-"] + symbols[:1]))
        while True:
            s = rng.choice(pool)
            if s not in symbols:
                break
        symbols.append(s)
        d.line(s)
    return symbols


def hub_keys(d, rng, letters):
    """The keys of a report with screens behind it, each of one page (the working of an
    ABO-like system, the children of related parents): letters, B, T, page numbers and keys
    that mean nothing, then T and ENTER, which from any of them lead on to the Punnett squares.
    ENTER comes last only: from a page of one it leads on too."""
    pool = [c for letter in letters for c in (letter, letter.upper())] + ["b", "t", "1", "2",
                                                                         "x", "q", " "]
    d.keys("".join(rng.choice(pool) for _ in range(rng.randint(0, 8))) + "t\n")


def frequency_answer(rng, population, bare_count=True):
    """An answer that the frequency question takes with `population` (0 for none): a count of
    a population of its own, a bare count of the question's population (where `bare_count`
    and there is one), a fraction, a percentage or a rate; a quarter of them of the dominant
    phenotype. Without `bare_count` none is a whole number, which the population question
    would take as a population."""
    forms = ["of", "out of", "fraction", "percent", "rate"]
    if bare_count and population > 0:
        forms += ["count", "count"]
    form = rng.choice(forms)
    if form in ("of", "out of"):
        n = rng.choice([1, 10, 100, 1000, 2500, 12345, 2147483647])
        c = rng.randint(0, min(n, 3000))
        text = "%d %s %d" % (c, rng.choice([form, form.upper()]), n)
    elif form == "count":
        text = str(rng.randint(0, population))
    elif form == "fraction":
        text = rng.choice(["0.09", "0.04", "0.0004", "0.5", "1.0", "0.25", ".3", "4e-4"] +
                          (["0", "1"] if bare_count else []))
    elif form == "percent":
        text = rng.choice(["9%", "9 %", "0.04%", "100%", "0%", "12.5%", " 84%"])
    else:
        text = rng.choice(["1 in 2500", "1/2500", "3 IN 1000", "1 in 1000000", "2/3", "1 in 1",
                           "0/5"])
    if rng.random() < 0.25:
        text += rng.choice([" dominant", " Dominant", " DOMINANT"])
    return text


def refused_frequency(rng, population):
    """An answer that the frequency question refuses with `population` (0 for none)."""
    return rng.choice(["", "abc", "1,5", "150%", "1 in 0", "1/0", "5 of 3", "-0.1", "1.5",
                       "90 of", "dominant", str(population + 1) if population else "2"])


def inbreeding_answer(d, rng, allow_errors):
    """The question of F: ENTER alone for half the analyses, else a share; True where F is
    given (the report then has a screen behind it)."""
    if allow_errors and rng.random() < 0.3:
        d.line(rng.choice(["abc", "2", "1 of 16", "150%", "1,5", "1 in 0"]))
    if rng.random() < 0.5:
        d.line("")
        return False
    d.line(rng.choice(["1/16", "0.0625", "6.25%", "1 in 64", "0", "1/8", "1", "1/4"]))
    return True


def recessive_analysis(d, rng, exotic, allow_errors):
    """Two alleles after the study description: autosomal, or X-linked from the affected males."""
    if allow_errors and rng.random() < 0.3:
        d.line(rng.choice(["1", "0", "6", "two", "-1"]))
    d.line(rng.choice(["", "", "2", " 2"]))
    x_linked = rng.random() < 0.35
    if allow_errors and rng.random() < 0.3:
        d.line(rng.choice(["yes", " y", "x"]))
    d.line(rng.choice(["y", "Y"]) if x_linked else rng.choice(["", "n", "N"]))
    # The dominant allele, then the recessive one: the second may not repeat the first.
    pick_symbols(d, rng, 2, exotic, allow_errors)
    if allow_errors and rng.random() < 0.3:
        d.line(rng.choice(["0", "abc", "-3", "2147483648", "12.5", "1,5", "1 in 0"]))
    mode = rng.choice(["none", "size", "size", "frequency"])
    population = 0
    if mode == "none":
        d.line("")
    elif mode == "size":
        population = rng.choice([1, 50, 1000, 2500, 100000, 2147483647])
        d.line(rng.choice(["%d", "%d", " %d "]) % population)
    else:
        # The frequency typed at the population question: its own question is not asked.
        d.line(frequency_answer(rng, 0, bare_count=False))
    if mode != "frequency":
        if allow_errors and rng.random() < 0.3:
            d.line(refused_frequency(rng, population))
        d.line(frequency_answer(rng, population))
    if x_linked:
        if allow_errors and rng.random() < 0.3:
            d.line(rng.choice(["abc", "5", "1 in 0", "150%", "1,5"]))
        d.line("" if rng.random() < 0.4 else frequency_answer(rng, 0, bare_count=False))
        d.line(rng.choice(["", "typed before enter"]))  # the report's prompt
    elif inbreeding_answer(d, rng, allow_errors):
        hub_keys(d, rng, ["f"])
    else:
        d.line(rng.choice(["", "typed before enter"]))


def dominance_analysis(d, rng, exotic, allow_errors, k):
    """Three to five alleles after the study description: a dominance series or ABO-like."""
    if allow_errors and rng.random() < 0.3:
        d.line(rng.choice(["1", "6", "three"]))
    d.line(rng.choice(["%d", "%d", " %d"]) % k)
    abo = rng.random() < 0.5
    if allow_errors and rng.random() < 0.3:
        d.line(rng.choice(["3", "", "abc", "12"]))
    d.line(rng.choice(["2", " 2"]) if abo else rng.choice(["1", "1 "]))
    pick_symbols(d, rng, k, exotic, allow_errors)
    if allow_errors and rng.random() < 0.3:
        d.line(rng.choice(["0", "abc", "-5", "12.5"]))
    percent = rng.random() < 0.25
    if percent:
        population = 100
        d.line("")
    else:
        population = rng.choice([1, 7, 100, 1000, 12345, 2147483647])
        d.line(str(population))
    enter_counts(d, rng, k + 1 if abo else k, population, percent, allow_errors)
    inbreeding = inbreeding_answer(d, rng, allow_errors)
    if abo or inbreeding:
        hub_keys(d, rng, (["w"] if abo else []) + (["f"] if inbreeding else []))
    else:
        d.line(rng.choice(["", "typed before enter"]))


def phenotype_analysis(d, rng, exotic, allow_errors, k):
    d.line(pick_text(rng, exotic))
    d.line(pick_text(rng, exotic))
    d.line(pick_text(rng, exotic) if rng.random() < 0.5 else "")
    if k == 2:
        recessive_analysis(d, rng, exotic, allow_errors)
    else:
        dominance_analysis(d, rng, exotic, allow_errors, k)


def fitness_answers(d, rng, count, allow_errors):
    """One fitness for each of `count` genotypes, never all 0."""
    all_zero = True
    for g in range(count):
        last_of_zeros = all_zero and g == count - 1
        if allow_errors and rng.random() < 0.15:
            d.line(rng.choice(["abc", "-1", "inf"] + (["0"] if last_of_zeros else [])))
        choices = ["", "", "1", "0.9", "1.2", "0.5", "0"]
        answer = rng.choice(choices[:-1] if last_of_zeros else choices)
        all_zero = all_zero and answer == "0"
        d.line(answer)


def rate_answer(d, rng, allow_errors, zero_weight=3):
    """A rate or share from 0 to 1; returns whether it is 0."""
    if allow_errors and rng.random() < 0.15:
        d.line(rng.choice(["abc", "2", "-0.1", "150%"]))
    answer = rng.choice([""] * zero_weight + ["0", "0.00001", "1e-5", "1/100000", "0.001%",
                                              "0.01", "1/4", "0.5"])
    d.line(answer)
    return answer in ("", "0")


def evolution_analysis(d, rng, exotic, allow_errors):
    """The start population as the count dialogue asks it, then the forces, the pages and the
    squares."""
    d.line(pick_text(rng, exotic))
    d.line(pick_text(rng, exotic))
    d.line(pick_text(rng, exotic) if rng.random() < 0.5 else "")
    k = rng.choice([1, 2, 2, 2, 3, 4, 5])
    if allow_errors and rng.random() < 0.3:
        d.line(rng.choice(["7", "0", "two", "", "-1"]))
    d.line(str(k))
    x_linked = rng.random() < 0.4
    d.line(rng.choice(["y", "Y"]) if x_linked else rng.choice(["", "n", "N"]))
    pick_symbols(d, rng, k, exotic, allow_errors)
    pairs = k * (k + 1) // 2
    # The start: counts of any size from 1, or percentages; for an X-linked trait the males,
    # then the females on their own screen.
    for genotypes in ([k, pairs] if x_linked else [pairs]):
        if allow_errors and rng.random() < 0.3:
            d.line(rng.choice(["0", "abc", "12.5"]))
        percent = rng.random() < 0.25
        population = 100 if percent else rng.choice([1, 20, 100, 1000, 12345])
        d.line("" if percent else str(population))
        enter_counts(d, rng, genotypes, population, percent, allow_errors)
    drift = False
    if k >= 2:
        fitness_answers(d, rng, pairs, allow_errors)
        if x_linked:
            fitness_answers(d, rng, k, allow_errors)
        if k == 2:
            rate_answer(d, rng, allow_errors)
            rate_answer(d, rng, allow_errors)
        if not rate_answer(d, rng, allow_errors, zero_weight=6):
            # The migrants' frequencies of all alleles but the last, which is the rest.
            left = 100
            for _ in range(k - 1):
                if allow_errors and left < 100 and rng.random() < 0.3:
                    d.line("1")  # with the frequencies before it, above 1
                share = rng.choice([0, 0, 10, 25, 50]) if left >= 50 else 0
                left -= share
                d.line(rng.choice(["", "0"]) if share == 0 else
                       rng.choice(["%g" % (share / 100.0), "%d%%" % share]))
        if not x_linked:
            if allow_errors and rng.random() < 0.2:
                d.line(rng.choice(["abc", "2"]))
            f = rng.choice(["", "", "0", "0.1", "1/16", "1"])
            d.line(f)
            if f in ("", "0"):
                rate_answer(d, rng, allow_errors, zero_weight=4)  # selfing
        if allow_errors and rng.random() < 0.2:
            d.line(rng.choice(["0", "abc", "1000000001"]))
        n = rng.choice(["", "", "", "10", "100", "1000"])
        d.line(n)
        drift = n != ""
        if drift:
            if allow_errors and rng.random() < 0.2:
                d.line(rng.choice(["0", "1001"]))
            d.line(rng.choice(["", "1", "5", "50"]))
            if allow_errors and rng.random() < 0.2:
                d.line(rng.choice(["-1", "abc"]))
            d.line(rng.choice(["", "0", "42", "2147483647"]))
    if allow_errors and rng.random() < 0.2:
        d.line(rng.choice(["0", "100001", "abc"]))
    d.line(rng.choice(["", "", "1", "10", "250", "1000"] + ([] if drift else ["100000"])))
    d.pages(rng.randrange(1 << 30))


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


# The dialogues the options have grown since, beside those above (which stay as they were, so
# that recordings of older builds remain comparable): the phenotype's questions as they are
# (the number of alleles, ENTER for 2; for 3 or more the kind of system; the recessive answer
# as a rate, or a share of the dominant phenotype; F at the end), the generations behind the
# test screen, and --evolve. An item PAGES stands for the walk through the pages of a run of
# generations.
PAGES = object()
FIXED_SINCE = [
    ("ascii-phenotype-rate", ["--phenotype"], ["", "", "", "", "n", "A", "a", "1/2500", "", ""]),
    ("ascii-phenotype-in-rate", ["--phenotype"], ["", "", "", "2", "", "A", "a", "1 in 2500",
                                                  "1 in 16", "f\n"]),
    ("ascii-phenotype-dominant", ["--phenotype"], ["", "", "", "", "", "R", "r", "1000",
                                                   "840 dominant", "1/16", "fbft\n"]),
    ("ascii-phenotype-share-dominant", ["--phenotype"], ["", "", "", "", "", "R", "r",
                                                         "84% dominant", "0.0625", "ft\n"]),
    ("ascii-phenotype-x-rate", ["--phenotype"], ["", "", "", "", "y", "B", "b", "1/12", "1/144",
                                                 ""]),
    ("ascii-abo", ["--phenotype"], ["", "", "", "3", "2", "A", "B", "O", "1000", "420", "100",
                                    "40", "y", "", "w\n"]),
    ("ascii-abo-four", ["--phenotype"], ["", "", "", "4", "2", "A", "B", "O", "o", "", "30",
                                         "10", "5", "40", "", "1/64", "wfwbt\n"]),
    ("ascii-series", ["--phenotype"], ["", "Rabbit", "coat", "4", "1", "C", "h", "m", "c", "500",
                                       "300", "100", "60", "y", "", ""]),
    ("ascii-series-five-inbred", ["--phenotype"], ["", "", "", "5", "1", "A", "B", "C", "D", "E",
                                                   "", "40", "30", "15", "10", "", "1/8",
                                                   "f2t\n"]),
    ("ascii-mn-generations-keys-test", ["--test"], ["", "", "", "2", "", "M", "N", "1000", "298",
                                                    "489", "", "", "g2b1gwgdgt\n"]),
    ("ascii-x-generations-keys-test", ["--test"], ["", "", "", "2", "y", "A", "B", "100", "30",
                                                   "y", "100", "36", "48", "y", "",
                                                   "gg2bt\n"]),
    ("ascii-evolve", ["--evolve"], ["", "", "", "2", "", "A", "a", "100", "36", "48", "", "", "",
                                    "", "", "", "", "", "", "", "", PAGES]),
    ("ascii-evolve-selection", ["--evolve"], ["", "", "", "2", "", "A", "a", "1000", "10",
                                              "180", "", "1", "1", "0.8", "1e-5", "", "", "0.1",
                                              "", "50", PAGES]),
    ("ascii-evolve-drift", ["--evolve"], ["", "", "", "3", "", "A", "B", "C", "", "30", "30",
                                          "20", "10", "5", "", "", "", "", "", "", "", "", "",
                                          "", "50", "5", "7", "200", PAGES]),
    ("ascii-evolve-x", ["--evolve"], ["", "", "", "2", "y", "A", "B", "100", "60", "y", "100",
                                      "36", "48", "y", "", "", "0.9", "", "1", "", "", "0.1",
                                      "0.5", "", "", PAGES]),
    ("ascii-evolve-one-allele", ["--evolve"], ["", "", "", "1", "", "A", "12", "", "10", PAGES]),
]


def fixed_dialogue(name, options, lines, seed):
    d = Dialogue(name, options)
    for line in lines[:-1]:
        d.line(line)
    # A last item that ends in a line end is keys (a hub's), else the last answer; PAGES the
    # walk through the pages of a run of generations.
    if lines and lines[-1] is PAGES:
        d.pages(seed)
    elif lines and lines[-1].endswith("\n"):
        d.keys(lines[-1])
    elif lines:
        d.line(lines[-1])
    d.key(b"\x1b")
    return d


def family(name, count, seed, options, make):
    """`count` dialogues of a family, from a generator of its own; a dialogue holds one to two
    analyses, each ended by a key that restarts, the last by ESC."""
    rng = random.Random("%d/%s" % (seed, name))
    dialogues = []
    for i in range(count):
        exotic = i % 4 == 3
        d = Dialogue("%s-%s-%03d" % ("exotic" if exotic else "ascii", name, i), options)
        analyses = rng.choice([1, 1, 1, 2])
        for a in range(analyses):
            make(d, rng, exotic, rng.random() < 0.7)
            d.key(b"\x1b" if a == analyses - 1 else rng.choice([b"x", b" ", b"q"]))
        dialogues.append(d)
    return dialogues


def generate(count, seed, phenotypes=48, dominance=32, evolutions=24):
    rng = random.Random(seed)
    dialogues = []
    for name, options, lines in FIXED:
        dialogues.append(fixed_dialogue(name, options, lines, seed))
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
    for i, (name, options, lines) in enumerate(FIXED_SINCE):
        dialogues.append(fixed_dialogue(name, options, lines, seed + i))
    dialogues += family("phenotype", phenotypes, seed, ["--phenotype"],
                        lambda d, r, exotic, errors: phenotype_analysis(d, r, exotic, errors, 2))
    dialogues += family("dominance", dominance, seed, ["--phenotype"],
                        lambda d, r, exotic, errors: phenotype_analysis(d, r, exotic, errors,
                                                                        r.choice([3, 3, 4, 5])))
    dialogues += family("evolve", evolutions, seed, ["--evolve"], evolution_analysis)
    return dialogues


def count_pages(program, d, prefix, env):
    """The pages of the run of generations that `prefix` (the dialogue up to them, piped) leads
    to: ENTER is pressed until the program has gone past them, and the prompts counted from the
    last question of the forces to the one that leads on to the Punnett squares."""
    proc = subprocess.run([program] + d.options, input=prefix + b"\n" * 400, capture_output=True,
                          env=env, timeout=120)
    out = proc.stdout
    last_question = out.rfind(b"Number of generations (ENTER = 100) ? ")
    end = out.find(b"Hit ENTER to draw the Punnett Square", last_question)
    if last_question < 0 or end < 0:
        raise RuntimeError("%s: no pages of generations where the dialogue expects them" % d.name)
    return out.count(b"Hit ENTER for ", last_question, end) + 1


def resolve_pages(program, d, env):
    """Replaces each PAGES item with a walk of its seed through the pages: ENTER (the next),
    B (the one before) and keys that mean nothing, never ENTER on the last page but at the end,
    where ENTER from wherever the walk is leads on to the squares."""
    for index, (kind, seed) in enumerate(d.items):
        if kind != "pages":
            continue
        prefix = Dialogue(d.name, d.options)
        prefix.items = d.items[:index]
        pages = count_pages(program, d, prefix.piped(), env)
        rng = random.Random(seed)
        walk = Dialogue(d.name, d.options)
        shown = 0
        for _ in range(rng.randint(0, 10)):
            key = rng.choice(["\n", "\n", "b", "B", "x", " ", "3"])
            if key == "\n" and shown == pages - 1:
                continue
            if key == "\n":
                shown += 1
            elif key in "bB" and shown > 0:
                shown -= 1
            walk.keys(key)
        walk.keys("\n" * (pages - shown))
        d.items[index:index + 1] = walk.items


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
    parser.add_argument("--phenotypes", type=int, default=48)
    parser.add_argument("--dominance", type=int, default=32)
    parser.add_argument("--evolutions", type=int, default=24)
    parser.add_argument("--seed", type=int, default=20261225)
    parser.add_argument("--ways", default="pipe,xterm,dumb")
    args = parser.parse_args()
    os.makedirs(args.outdir, exist_ok=True)
    base_env = {"PATH": "/usr/bin:/bin", "LANG": "C.UTF-8", "ESCDELAY": "25"}
    ways = args.ways.split(",")
    dialogues = [d for d in generate(args.count, args.seed, args.phenotypes, args.dominance,
                                     args.evolutions) if d.name.startswith(args.only)]
    endings = {}
    for d in dialogues:
        resolve_pages(args.program, d, base_env)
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
            ending = "timed out" if status == "timeout" else "ended with 0" if status == 0 else \
                "ended with another status"
            endings[ending] = endings.get(ending, 0) + 1
    print("%d dialogues, %d runs into %s: %s" % (
        len(dialogues), len(dialogues) * len(ways), args.outdir,
        ", ".join("%d %s" % (endings.get(e, 0), e)
                  for e in ("ended with 0", "timed out", "ended with another status"))))


if __name__ == "__main__":
    main()
