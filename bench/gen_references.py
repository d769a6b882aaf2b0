#!/usr/bin/env python3
"""Writes a GEDCOM file of many spouse-family references, all valid or all
broken, for the memory that the references and their warnings cost.

    bench/gen_references.py --refs N [--broken] --out FILE

N/2 people each name two spouse families (FAMS) among 1,000 families that
exist; with --broken every FAMS names a family that is not in the file. The
two files have the same records, lines and size, so their peak memory differs
only by what the broken references cost. Standard library only.
"""

import argparse

FAMILIES = 1000


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--refs", type=int, required=True)
    ap.add_argument("--broken", action="store_true")
    ap.add_argument("--out", required=True)
    a = ap.parse_args()
    people = max(2, a.refs // 2)
    tag = "X" if a.broken else "F"
    with open(a.out, "w", encoding="ascii", newline="\n") as f:
        f.write("0 HEAD\n1 CHAR ASCII\n")
        out = []
        for i in range(1, people + 1):
            out.append(f"0 @I{i}@ INDI\n1 NAME P{i} /S{i % 5000}/\n"
                       f"1 FAMS @{tag}{i % FAMILIES + 1}@\n1 FAMS @{tag}{(i + 1) % FAMILIES + 1}@\n")
            if len(out) >= 10000:
                f.write("".join(out))
                out.clear()
        f.write("".join(out))
        for k in range(1, FAMILIES + 1):
            f.write(f"0 @F{k}@ FAM\n1 HUSB @I{k}@\n")
        f.write("0 TRLR\n")


if __name__ == "__main__":
    main()
