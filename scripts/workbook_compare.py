#!/usr/bin/env python3
"""Compares the sheets of two folders of N.tsv files (ours, the second reader's) cell by cell.
Numbers are equal when they agree to 12 significant digits (in practice the same double); a
date equals any moment of that day.
Exit status 0 when every sheet has the same cells; otherwise prints the first differences."""
import os
import sys


def load(path):
    grid = {}
    with open(path, encoding="utf-8", newline="\n") as f:
        for r, line in enumerate(f.read().split("\n")):
            for c, field in enumerate(line.split("\t")):
                if field != "":
                    grid[(r, c)] = field
    return grid


def same(a, b):
    if a == b:
        return True
    try:
        # Exact but for the last bits: openpyxl passes durations through timedelta.
        x, y = float(a), float(b)
        return x == y or abs(x - y) <= 1e-12 * max(abs(x), abs(y))
    except ValueError:
        pass
    # A date format shows the day of a moment; openpyxl gives the moment.
    return (len(a) == 10 and b.startswith(a + " ")) or (len(b) == 10 and a.startswith(b + " "))


def main():
    ours, theirs = sys.argv[1], sys.argv[2]
    count = lambda d: len([f for f in os.listdir(d) if f.endswith(".tsv")])
    problems = []
    if count(ours) != count(theirs):
        problems.append(f"sheets: ours {count(ours)}, theirs {count(theirs)}")
    for n in range(1, min(count(ours), count(theirs)) + 1):
        a, b = load(f"{ours}/{n}.tsv"), load(f"{theirs}/{n}.tsv")
        diffs = [k for k in sorted(set(a) | set(b)) if not same(a.get(k, ""), b.get(k, ""))]
        for r, c in diffs[:3]:
            problems.append(f"sheet {n} R{r + 1}C{c + 1}: ours {a.get((r, c), '')!r}, theirs {b.get((r, c), '')!r}")
        if len(diffs) > 3:
            problems.append(f"sheet {n}: {len(diffs)} cells differ")
    print("; ".join(problems))
    sys.exit(1 if problems else 0)


main()
