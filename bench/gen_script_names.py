#!/usr/bin/env python3
"""Writes a UTF-8 GEDCOM file of people named in another script, for the
search index's size: how many files and bytes its words make.

    bench/gen_script_names.py --people N --script han|mixed|latin [--seed S] --out FILE

han: Chinese names, a surname of one character from 300 and given names of
one or two characters from 3,000 (as real given names spread over thousands
of characters), born in one of 400 places; mixed: one person in six each in Latin, Cyrillic, Greek,
Arabic, Han and Hangul (300 places in each alphabet, 400 in Han and in
Hangul); latin: all in Latin, names made as those of the
other alphabets are, to hold the others against. Everyone has a birth year and a birth place in the
same script, and one in two a death year. The same arguments always give
the same bytes. Standard library only.
"""

import argparse
import random


def pool(rng, first, last, n):
    return [chr(c) for c in rng.sample(range(first, last + 1), n)]


def word(rng, letters, low, high):
    return "".join(rng.choice(letters) for _ in range(rng.randint(low, high)))


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--people", type=int, required=True)
    ap.add_argument("--script", choices=["han", "mixed", "latin"], required=True)
    ap.add_argument("--seed", type=int, default=1)
    ap.add_argument("--out", required=True)
    a = ap.parse_args()
    rng = random.Random(a.seed)
    han_surnames = pool(rng, 0x4E00, 0x9FA5, 300)
    han_given = pool(rng, 0x4E00, 0x9FA5, 3000)
    han_places = ["".join(rng.sample(han_given, 2)) + "市" for _ in range(400)]
    hangul = pool(rng, 0xAC00, 0xD7A3, 800)
    hangul_places = ["".join(rng.sample(hangul, 2)) + "시" for _ in range(400)]
    alphabets = {
        "latin": "abcdefghijklmnoprstuvwyz",
        "cyrillic": "абвгдежзиклмнопрстуфхцчшы",
        "greek": "αβγδεζηθικλμνξοπρστυφχψω",
        "arabic": "ابتثجحخدذرزسشصضطظعغفقكلمنهوي",
    }
    names = {s: ([word(rng, l, 3, 8).capitalize() for _ in range(500)],
                 [word(rng, l, 3, 7).capitalize() for _ in range(300)],
                 [word(rng, l, 4, 9).capitalize() for _ in range(300)]) for s, l in alphabets.items()}

    def person(k):
        script = a.script if a.script != "mixed" else ["latin", "cyrillic", "greek", "arabic", "han",
                                                    "hangul"][k % 6]
        if script == "han":
            given = "".join(rng.choice(han_given) for _ in range(rng.randint(1, 2)))
            return given, rng.choice(han_surnames), rng.choice(han_places)
        if script == "hangul":
            return (rng.choice(hangul) + rng.choice(hangul), rng.choice(hangul),
                    rng.choice(hangul_places))
        surnames, givens, places = names[script]
        return rng.choice(givens), rng.choice(surnames), rng.choice(places)

    with open(a.out, "w", encoding="utf-8", newline="\n") as f:
        f.write("0 HEAD\n1 CHAR UTF-8\n1 GEDC\n2 VERS 5.5.1\n")
        for k in range(a.people):
            given, surname, place = person(k)
            born = rng.randint(1700, 1950)
            f.write(f"0 @I{k + 1}@ INDI\n1 NAME {given} /{surname}/\n")
            f.write(f"1 BIRT\n2 DATE {born}\n2 PLAC {place}\n")
            if rng.random() < 0.5:
                f.write(f"1 DEAT\n2 DATE {born + rng.randint(1, 99)}\n")
        f.write("0 TRLR\n")


if __name__ == "__main__":
    main()
