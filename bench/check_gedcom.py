#!/usr/bin/env python3
"""Checks a GEDCOM file written by gen_gedcom.py and prints what it holds.

    bench/check_gedcom.py FILE

Exits 1 and names the first faults when a cross-reference does not resolve,
a link is not matched by its reverse (FAMS by HUSB or WIFE, FAMC by CHIL),
an identifier is used twice, a level jumps by more than one, line ends are
mixed, or a level-0 line of another record holds "INDI" or "FAM" (which a
reader classifying record lines by those texts would miscount).
Standard library only.
"""

import collections
import re
import sys

POINTER = re.compile(rb"@([^@]+)@")


def main(argv):
    if len(argv) != 1:
        print(__doc__.strip().split("\n\n")[1], file=sys.stderr)
        return 2
    path = argv[0]
    faults = []

    def fault(msg):
        if len(faults) < 20:
            faults.append(msg)
        else:
            faults.append(None)

    kinds = {}                      # id -> record tag
    fams = collections.defaultdict(list)    # person -> families
    famc = collections.defaultdict(list)
    husb = {}
    wife = {}
    chil = collections.defaultdict(list)
    pointers = []                   # (line number, id) of every other pointer
    named = set()
    surnames = collections.Counter()
    tags = collections.Counter()
    ansel = collections.Counter()
    lines = crlf = longest = over127 = over1023 = max_level = 0
    prev_level = 0
    current = None
    kind = None

    with open(path, "rb") as f:
        for n, raw in enumerate(f, 1):
            lines += 1
            if raw.endswith(b"\r\n"):
                crlf += 1
                line = raw[:-2]
            elif raw.endswith(b"\n"):
                line = raw[:-1]
            else:
                line = raw
                fault(f"line {n}: no line end")
            longest = max(longest, len(line))
            if len(line) > 127:
                over127 += 1
            if len(line) > 1023:
                over1023 += 1
            for b in line:
                if b >= 0x80:
                    ansel[b] += 1
            parts = line.split(b" ", 2)
            if not parts[0].isdigit():
                fault(f"line {n}: no level")
                continue
            level = int(parts[0])
            max_level = max(max_level, level)
            if level > prev_level + 1:
                fault(f"line {n}: level {level} after level {prev_level}")
            prev_level = level
            if level == 0:
                current = kind = None
                if len(parts) > 1 and parts[1].startswith(b"@"):
                    rid = parts[1].strip(b"@")
                    kind = parts[2].split(b" ")[0] if len(parts) > 2 else b""
                    if rid in kinds:
                        fault(f"line {n}: identifier {rid.decode('latin-1')} used twice")
                    kinds[rid] = kind
                    current = rid
                    if kind not in (b"INDI", b"FAM") and (b"INDI" in line or b"FAM" in line):
                        fault(f"line {n}: {kind.decode('latin-1')} record line holds INDI or FAM")
                tags[(0, kind or (parts[1] if len(parts) > 1 else b""))] += 1
                continue
            tag = parts[1] if len(parts) > 1 else b""
            value = parts[2] if len(parts) > 2 else b""
            tags[(level, tag)] += 1
            m = POINTER.fullmatch(value)
            if level == 1 and kind == b"INDI":
                if tag == b"FAMS":
                    fams[current].append(m.group(1))
                    continue
                if tag == b"FAMC":
                    famc[current].append(m.group(1))
                    continue
                if tag == b"NAME":
                    named.add(current)
                    s = re.search(rb"/([^/]*)/", value)
                    surnames[s.group(1) if s else b""] += 1
            if level == 1 and kind == b"FAM":
                if tag in (b"HUSB", b"WIFE"):
                    table = husb if tag == b"HUSB" else wife
                    if current in table:
                        fault(f"line {n}: second {tag.decode()} in {current.decode()}")
                    table[current] = m.group(1)
                    continue
                if tag == b"CHIL":
                    chil[current].append(m.group(1))
                    continue
            if m:
                pointers.append((n, m.group(1)))

    if crlf not in (0, lines):
        fault(f"{crlf} of {lines} lines end in CR LF: mixed line ends")

    def need(rid, want, what):
        got = kinds.get(rid)
        if got != want:
            fault(f"{what} names {rid.decode('latin-1')}, "
                  f"which is {'missing' if got is None else got.decode()}")
            return False
        return True

    for p, fl in fams.items():
        if len(set(fl)) != len(fl):
            fault(f"{p.decode()} lists a FAMS twice")
        for fid in fl:
            if need(fid, b"FAM", f"FAMS of {p.decode()}") and p not in (husb.get(fid), wife.get(fid)):
                fault(f"{p.decode()} has FAMS {fid.decode()}, which has it as neither HUSB nor WIFE")
    for p, fl in famc.items():
        for fid in fl:
            if need(fid, b"FAM", f"FAMC of {p.decode()}") and p not in chil.get(fid, ()):
                fault(f"{p.decode()} has FAMC {fid.decode()}, which has no CHIL for it")
    for table, tag in ((husb, "HUSB"), (wife, "WIFE")):
        for fid, p in table.items():
            if need(p, b"INDI", f"{tag} of {fid.decode()}") and fid not in fams.get(p, ()):
                fault(f"{fid.decode()} has {tag} {p.decode()}, who has no FAMS for it")
    for fid, cl in chil.items():
        for p in cl:
            if need(p, b"INDI", f"CHIL of {fid.decode()}") and fid not in famc.get(p, ()):
                fault(f"{fid.decode()} has CHIL {p.decode()}, who has no FAMC for it")
    for n, rid in pointers:
        if rid not in kinds:
            fault(f"line {n}: pointer @{rid.decode('latin-1')}@ names no record")

    people = [r for r, k in kinds.items() if k == b"INDI"]
    families = [r for r, k in kinds.items() if k == b"FAM"]
    alone = sum(1 for p in people if p not in fams and p not in famc)
    fams_hist = collections.Counter(len(fams.get(p, ())) for p in people)
    total_named = sum(surnames.values())
    top = surnames.most_common(5)
    print(f"{path}: {lines} lines, {'CR LF' if crlf else 'LF'}, longest {longest} "
          f"({over127} over 127, {over1023} over 1,023), deepest level {max_level}")
    print(f"  {len(people)} people, {len(families)} families, "
          f"{len(kinds) - len(people) - len(families)} other records")
    print(f"  spouse families per person: " +
          ", ".join(f"{k}: {fams_hist[k]}" for k in sorted(fams_hist)))
    print(f"  people with no family: {alone}; with no NAME: {len(people) - len(named)}")
    print(f"  {len(surnames)} surnames; top: " +
          ", ".join(f"{s.decode('latin-1')!r} {c / total_named:.2%}" for s, c in top))
    print(f"  bytes 128-255: {sum(ansel.values())} in total; " +
          ", ".join(f"0x{b:02X}: {c}" for b, c in ansel.most_common(8)))
    print(f"  families with CHIL: {sum(1 for f in families if chil.get(f))}, "
          f"without HUSB: {sum(1 for f in families if f not in husb)}, "
          f"without WIFE: {sum(1 for f in families if f not in wife)}")
    if faults:
        print("FAULTS:")
        for msg in faults:
            print(f"  {msg}" if msg else "  ... and more")
        return 1
    print("  all cross-references resolve both ways; identifiers unique")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
