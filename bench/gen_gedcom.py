#!/usr/bin/env python3
"""Writes a synthetic, realistic GEDCOM file of a given number of people.

    bench/gen_gedcom.py --people N --seed S --out FILE [--crlf]

The same people count and seed always give the same bytes. The file is
declared ANSEL and carries ANSEL diacritics and special letters in some names
and places, a long-tailed surname distribution, families across many
generations with remarriages and single parents, people with no family and
people with no name, and the noise real exports carry: sources and citations,
note records with continuation lines (a few of them very long), private
underscore tags, occupations, residences, christenings, burials and change
stamps down to level 5.

Every cross-reference resolves both ways: a person's FAMS names a family that
has the person as HUSB or WIFE, a FAMC one that lists the person as CHIL, and
the reverse. No level-0 line other than a person or family record holds the
texts "INDI" or "FAM", so a reader that classifies record lines by those texts
counts exactly the people and families written.

Standard library only.
"""

import argparse
import bisect
import os
import random
import sys
import time
from array import array

# ---------------------------------------------------------------------------
# Name and place material. Non-ASCII characters stand for single ANSEL bytes:
# the text is encoded as latin-1, so "\xe8" is the byte 0xE8 (umlaut, placed
# before its base letter as ANSEL wants), "\xe2" acute, "\xe1" grave, "\xe3"
# circumflex, "\xe4" tilde, "\xea" ring, "\xf0" cedilla, and "\xa2" / "\xb2"
# slashed O / o, "\xa5" / "\xb5" AE / ae, "\xa1" / "\xb1" L / l with stroke,
# "\xcf" sharp s.

COMMON_SURNAMES = [
    "Smith", "Johnson", "Miller", "Brown", "Jones", "Williams", "Davis",
    "Wilson", "Anderson", "Taylor", "Thomas", "Moore", "Martin", "Jackson",
    "Thompson", "White", "Harris", "Clark", "Lewis", "Robinson", "Walker",
    "Young", "Allen", "King", "Wright", "Scott", "Hill", "Green", "Adams",
    "Baker", "Nelson", "Carter", "Mitchell", "Roberts", "Turner", "Phillips",
    "Campbell", "Parker", "Evans", "Edwards", "Collins", "Stewart", "Morris",
    "Murphy", "Cook", "Rogers", "Morgan", "Cooper", "Peterson", "Reed",
    "M\xe8uller", "Schmidt", "Schneider", "Fischer", "Weber", "Meyer",
    "Wagner", "Becker", "Schulz", "Hoffmann", "Sch\xe8afer", "Koch",
    "Bauer", "Richter", "Klein", "Wolf", "Schr\xe8oder", "Neumann",
    "Schwarz", "Zimmermann", "Braun", "Kr\xe8uger", "Hofmann", "Hartmann",
    "Lange", "Werner", "Krause", "Lehmann", "K\xe8ohler", "Gro\xcfmann",
    "Martin", "Bernard", "Dubois", "Thomas", "Robert", "Richard", "Petit",
    "Durand", "Leroy", "Moreau", "Simon", "Laurent", "Lef\xe1evre",
    "Michel", "Garc\xe2ia", "Fern\xe2andez", "Gonz\xe2alez", "Rodr\xe2iguez",
    "L\xe2opez", "Mart\xe2inez", "S\xe2anchez", "P\xe2erez", "Pe\xe4na",
    "Mu\xe4noz", "Jensen", "Nielsen", "Hansen", "Pedersen", "Andersen",
    "Christensen", "Larsen", "S\xb2rensen", "Rasmussen", "J\xb2rgensen",
    "\xa2stergaard", "Johansson", "Karlsson", "Nilsson", "Eriksson",
    "Larsson", "Olsson", "Persson", "Svensson", "Gustafsson", "\xeaAberg",
    "L\xe8ofgren", "Str\xe8om", "Nowak", "Kowalski", "Wi\xe2sniewski",
    "W\xf0ojcik", "Kami\xe2nski", "Lewandowski", "Zieli\xe2nski",
    "Wo\xb1oszyn", "\xa1ukaszewicz", "O'Brien", "O'Connor", "McDonald",
    "MacLeod", "Fitzgerald", "Van der Berg", "de Vries", "van Dijk",
    "Bakker", "Janssen", "Visser", "Smit", "Meijer", "de Jong", "Mulder",
    "Rossi", "Russo", "Ferrari", "Esposito", "Bianchi", "Romano", "Colombo",
    "Ricci", "Marino", "Greco", "Bruno", "Gallo", "Conti", "De Luca",
    "Kova\xe9c", "Horvat", "Nov\xe2ak", "Dvo\xe9r\xe2ak", "\xa5rnes",
]

SURNAME_HEADS = [
    "Ab", "Ack", "Ald", "Alt", "Ash", "Bal", "Bar", "Bau", "Bell", "Ber",
    "Bing", "Bl", "Bol", "Brad", "Brand", "Brom", "Buck", "Burg", "Cal",
    "Carl", "Chal", "Cold", "Cor", "Cran", "Dal", "Dan", "Dell", "Dorn",
    "Dun", "Eck", "Eld", "Ell", "Em", "Fair", "Fal", "Fen", "Fern", "Fin",
    "Fl", "Fox", "Gar", "Gil", "Glen", "Gold", "Gr", "Hal", "Ham", "Har",
    "Hart", "Hay", "Hel", "Hol", "Horn", "Hun", "Ing", "Jar", "Kel", "Ker",
    "Kin", "Kirk", "Lam", "Lang", "Lind", "Lock", "Low", "Lyn", "Mal",
    "Mar", "Mer", "Mil", "Mor", "Nash", "Nor", "Oak", "Old", "Orm", "Pal",
    "Pem", "Pen", "Quin", "Rad", "Ram", "Red", "Ren", "Ring", "Rock", "Ros",
    "Sal", "Sand", "Sel", "Sher", "Sil", "Stan", "Stock", "Str", "Sum",
    "Tal", "Thorn", "Til", "Tor", "Tr", "Ul", "Up", "Val", "Ven", "Wal",
    "War", "Wel", "West", "Whit", "Wil", "Win", "Wood", "Yar", "Yor",
    "Z\xe8ur", "K\xe8on", "M\xe8ol", "Sch\xe8on", "Gr\xe8un", "J\xe2on",
    "Fr\xe8o", "Ha\xf0c", "Br\xb2n", "S\xb5l",
]

SURNAME_TAILS = [
    "bach", "berg", "bert", "bourne", "brook", "burn", "bury", "by",
    "combe", "cott", "croft", "dale", "den", "dorf", "ell", "er", "ers",
    "feld", "field", "ford", "gate", "good", "ham", "hardt", "hart",
    "hill", "holm", "hurst", "ing", "ington", "kamp", "land", "ley", "ling",
    "low", "man", "mann", "mer", "mond", "more", "ner", "ney", "ridge",
    "rup", "sen", "shaw", "son", "stead", "stein", "ston", "strom", "ter",
    "thal", "ton", "vik", "wald", "ward", "well", "wick", "win", "worth",
    "wood", "y", "ez", "i", "ini", "ov", "ova", "ski", "sky",
]

MALE_GIVEN = [
    "John", "William", "James", "George", "Charles", "Thomas", "Joseph",
    "Henry", "Robert", "Edward", "Samuel", "David", "Frank", "Richard",
    "Peter", "Daniel", "Benjamin", "Walter", "Albert", "Arthur", "Frederick",
    "Harry", "Francis", "Michael", "Andrew", "Isaac", "Jacob", "Nathaniel",
    "Paul", "Hugh", "Matthew", "Stephen", "Patrick", "Christopher",
    "Abraham", "Elijah", "Jonathan", "Lewis", "Martin", "Oliver", "Simon",
    "Timothy", "Alexander", "Anthony", "Hans", "Johann", "Friedrich",
    "Karl", "Heinrich", "Wilhelm", "J\xe8urgen", "J\xb2rgen", "S\xb2ren",
    "Bj\xe8orn", "Lars", "Nils", "Erik", "Olaf", "Pierre", "Jean",
    "Fran\xf0cois", "J\xe2er\xe3ome", "Beno\xe3it", "Andr\xe2e", "Ren\xe2e", "Jos\xe2e",
    "Jes\xe2us", "Ram\xe2on", "Nicol\xe2as", "Giovanni", "Giuseppe",
    "Luigi", "Jan", "Piotr", "Micha\xb1", "\xa1ukasz", "Du\xe9san",
    "Sean", "Liam", "Owen", "Evan", "Rhys", "Angus", "Duncan", "Ewan",
]

FEMALE_GIVEN = [
    "Mary", "Elizabeth", "Sarah", "Margaret", "Anna", "Catherine", "Jane",
    "Ann", "Emma", "Alice", "Martha", "Susan", "Ellen", "Hannah", "Louisa",
    "Eliza", "Clara", "Julia", "Rebecca", "Harriet", "Charlotte", "Frances",
    "Lucy", "Rachel", "Rose", "Grace", "Ida", "Edith", "Florence", "Ruth",
    "Dorothy", "Helen", "Mildred", "Agnes", "Esther", "Abigail", "Lydia",
    "Emily", "Caroline", "Amelia", "Victoria", "Maria", "Johanna", "Anna",
    "Katharina", "Elisabeth", "Sophie", "Gertrud", "J\xe8urgina",
    "M\xe8arta", "Bj\xe8ork", "Ingrid", "Karin", "Kirsten", "Marie",
    "Ren\xe2ee", "H\xe2el\xe1ene", "C\xe2ecile", "Fran\xf0coise",
    "Genevi\xe1eve", "Th\xe2er\xe1ese", "Mar\xe2ia", "Luc\xe2ia",
    "In\xe2es", "Carmen", "Giulia", "Francesca", "Agnieszka",
    "Ma\xb1gorzata", "Zofia", "Ane", "Ase", "\xeaAsa", "S\xb2lvi",
    "Maeve", "Siobhan", "Bridget", "Nora", "Fiona", "Isla", "Morag",
]

NICK = ["", "", "", "", "", "", "", "", "\"Bud\" ", "(Molly) "]

TOWN_HEADS = [
    "Ash", "Bel", "Black", "Bright", "Brook", "Cam", "Carl", "Cedar",
    "Chester", "Clear", "Cold", "Deer", "East", "Elm", "Fair", "Fox",
    "Glen", "Gold", "Green", "Hamp", "Hazel", "High", "Holly", "Iron",
    "King", "Lake", "Lang", "Lin", "Maple", "Mill", "New", "North", "Oak",
    "Old", "Pine", "Red", "River", "Rock", "Rose", "Salt", "Sand", "Shel",
    "South", "Spring", "Stone", "Sun", "Water", "West", "White", "Wind",
    "Wolf", "Wood", "M\xe8uhl", "Gr\xe8un", "K\xe8onigs", "Sch\xe8on",
    "St. ", "Ste. ", "Fr\xe2ed\xe2e", "Montr\xe2e", "Val-d'",
    "\xa2ster", "N\xb2rre", "Bj\xe8ork",
]

TOWN_TAILS = [
    "ton", "ville", "field", "ford", "burg", "bury", "dale", "wood",
    "port", "mouth", "ham", "land", "ley", "brook", "haven", "hurst",
    "stead", "water", "view", "mont", "dorf", "hausen", "heim", "stadt",
    "bro", "by", "k\xe8oping", "sund", "vik",
]

REGIONS = [
    ("Massachusetts", "USA"), ("New York", "USA"), ("Pennsylvania", "USA"),
    ("Ohio", "USA"), ("Virginia", "USA"), ("Illinois", "USA"),
    ("Kentucky", "USA"), ("Ontario", "Canada"), ("Qu\xe2ebec", "Canada"),
    ("Nova Scotia", "Canada"), ("Yorkshire", "England"),
    ("Lancashire", "England"), ("Kent", "England"), ("Devon", "England"),
    ("Cork", "Ireland"), ("Galway", "Ireland"), ("Fife", "Scotland"),
    ("Bayern", "Deutschland"), ("W\xe8urttemberg", "Deutschland"),
    ("Sachsen", "Deutschland"), ("Westfalen", "Deutschland"),
    ("Z\xe8urich", "Schweiz"), ("Bretagne", "France"),
    ("Normandie", "France"), ("Alsace", "France"),
    ("Sk\xeaane", "Sverige"), ("Dalarna", "Sverige"),
    ("Jylland", "Danmark"), ("Sj\xb5lland", "Danmark"),
    ("Catalu\xe4na", "Espa\xe4na"), ("Andaluc\xe2ia", "Espa\xe4na"),
    ("Toscana", "Italia"), ("Ma\xb1opolska", "Polska"),
]

OCCUPATIONS = [
    "Farmer", "Laborer", "Carpenter", "Blacksmith", "Teacher", "Merchant",
    "Miner", "Weaver", "Shoemaker", "Tailor", "Clerk", "Housewife",
    "Servant", "Mariner", "Miller", "Baker", "Physician", "Minister",
    "Lawyer", "Engineer", "Machinist", "Nurse", "Seamstress", "Cooper",
    "Mason", "Painter", "Railroad worker", "Fisherman", "Soldier",
    "Innkeeper", "Schneider", "Landwirt", "B\xe8acker", "Cordonnier",
]

NOTE_WORDS = (
    "the of and to in was he she his her they at on from with after before "
    "moved married born died lived worked farm church parish records show "
    "that family settled near river town county census lists household "
    "children father mother brother sister son daughter uncle aunt cousin "
    "emigrated arrived ship port land deed will probate estate buried "
    "cemetery stone inscription reads beloved wife husband according letter "
    "written by descendant story told grandmother years later spelling "
    "varies between sources maiden name unknown possibly same person as "
    "listed baptism witness godparents register entry damaged illegible "
    "transcribed from microfilm original held archive notes compiled "
    "research ongoing see also correspondence regarding inheritance dispute "
    "sold property bought mill served war returned home pension "
    "application gives his age"
).split()

MONTHS = ["JAN", "FEB", "MAR", "APR", "MAY", "JUN", "JUL", "AUG", "SEP",
          "OCT", "NOV", "DEC"]

HEX = "0123456789ABCDEF"
LAST_YEAR = 2023


def zipf_cumulative(n, offset, exponent):
    """Cumulative weights of ranks 1..n for a Zipf-Mandelbrot law."""
    cum = []
    total = 0.0
    for r in range(1, n + 1):
        total += 1.0 / (r + offset) ** exponent
        cum.append(total)
    return cum


def build_surnames(rng, wanted):
    seen = set()
    names = []
    for s in COMMON_SURNAMES:
        if s not in seen:
            seen.add(s)
            names.append(s)
    combos = [h + t for h in SURNAME_HEADS for t in SURNAME_TAILS]
    rng.shuffle(combos)
    for s in combos:
        if len(names) >= wanted:
            break
        if s not in seen:
            seen.add(s)
            names.append(s)
    # The common names come first and so take the high ranks of the law.
    return names


def build_places(rng, wanted):
    towns = []
    seen = set()
    combos = [h + t for h in TOWN_HEADS for t in TOWN_TAILS]
    rng.shuffle(combos)
    for t in combos:
        if t not in seen:
            seen.add(t)
            towns.append(t)
    places = []
    for i in range(wanted):
        town = towns[i % len(towns)]
        region, country = REGIONS[rng.randrange(len(REGIONS))]
        shape = rng.random()
        if shape < 0.35:
            county = towns[rng.randrange(len(towns))] + " County"
            places.append(f"{town}, {county}, {region}, {country}")
        elif shape < 0.75:
            places.append(f"{town}, {region}, {country}")
        elif shape < 0.90:
            places.append(f"{town}, {region}")
        else:
            places.append(town)
    return places


class Population:
    """The people and families, as parallel arrays indexed from 0."""

    def __init__(self):
        self.sex = bytearray()           # ord('M') / ord('F')
        self.byear = array("i")
        self.surname = array("i")        # index into the surname list
        self.famc = array("i")           # family index or -1
        self.fams = {}                   # person -> list of family indexes
        self.jr = {}                     # person -> "Jr." / "Sr." / "III"
        self.given_of = {}               # person -> given name forced (juniors)
        self.husb = array("i")
        self.wife = array("i")
        self.myear = array("i")
        self.child_start = array("i")
        self.child_count = array("i")

    def add_person(self, sex, byear, surname, famc):
        self.sex.append(sex)
        self.byear.append(min(byear, LAST_YEAR))
        self.surname.append(surname)
        self.famc.append(famc)
        return len(self.sex) - 1

    def add_family(self, husb, wife, myear):
        f = len(self.husb)
        self.husb.append(husb)
        self.wife.append(wife)
        self.myear.append(myear)
        self.child_start.append(0)
        self.child_count.append(0)
        for p in (husb, wife):
            if p >= 0:
                self.fams.setdefault(p, []).append(f)
        return f


M = ord("M")
F = ord("F")

# Number of children of a family: mostly 0 to 6, a long tail to 13.
CHILD_WEIGHTS = [14, 15, 21, 17, 12, 8, 5, 3, 2, 1.3, 0.8, 0.5, 0.3, 0.1]
MARRIAGES = [(0.32, 0), (0.92, 1), (0.99, 2), (1.0, 3)]


def build_population(rng, people, pick_surname):
    pop = Population()
    child_cum = []
    acc = 0.0
    for w in CHILD_WEIGHTS:
        acc += w
        child_cum.append(acc)
    child_total = acc

    queues = {M: [], F: []}
    heads = {M: 0, F: 0}

    def push(p):
        queues[pop.sex[p]].append(p)

    def pending(sex):
        return len(queues[sex]) - heads[sex]

    founders = max(2, people // 150)
    for k in range(min(founders, people)):
        sex = M if k % 2 == 0 else F
        push(pop.add_person(sex, 1560 + rng.randrange(130), pick_surname(), -1))

    standalone_rate = 0.012
    while len(pop.sex) < people:
        if rng.random() < standalone_rate:
            # Somebody the researcher noted without knowing any relation.
            sex = M if rng.random() < 0.5 else F
            pop.add_person(sex, 1700 + rng.randrange(300), pick_surname(), -1)
            continue
        if pending(M) == 0 and pending(F) == 0:
            sex = M if rng.random() < 0.5 else F
            push(pop.add_person(sex, 1600 + rng.randrange(200),
                                pick_surname(), -1))
            continue
        # The older of the two queue fronts goes first (breadth first, so
        # spouses taken from the other queue are of about the same age).
        if pending(F) == 0 or (pending(M) and
                               queues[M][heads[M]] < queues[F][heads[F]]):
            sex, other = M, F
        else:
            sex, other = F, M
        p = queues[sex][heads[sex]]
        heads[sex] += 1
        r = rng.random()
        marriages = next(n for limit, n in MARRIAGES if r < limit)
        year = pop.byear[p] + 19 + rng.randrange(14)
        for _ in range(marriages):
            if len(pop.sex) >= people or year > LAST_YEAR:
                break
            spouse = -1
            r = rng.random()
            if r < 0.03:
                pass  # single parent, or the spouse is unknown
            elif r < 0.50 and pending(other):
                cand = queues[other][heads[other]]
                if pop.famc[cand] < 0 or pop.famc[cand] != pop.famc[p]:
                    spouse = cand
                    heads[other] += 1
            if spouse < 0 and r >= 0.03:
                spouse = pop.add_person(other, pop.byear[p] + rng.randrange(-6, 7),
                                        pick_surname(), -1)
            if sex == M:
                f = pop.add_family(p, spouse, year)
                father = p
            else:
                f = pop.add_family(spouse, p, year)
                father = spouse
            kids = bisect.bisect(child_cum, rng.random() * child_total)
            kids = min(kids, people - len(pop.sex),
                       max(0, (LAST_YEAR - year) // 2))
            surname = pop.surname[father] if father >= 0 else pop.surname[p]
            pop.child_start[f] = len(pop.sex)
            pop.child_count[f] = kids
            cyear = year + 1 + rng.randrange(2)
            for k in range(kids):
                csex = M if rng.random() < 0.51 else F
                c = pop.add_person(csex, cyear, surname, f)
                push(c)
                if (k == 0 and csex == M and father >= 0 and
                        rng.random() < 0.06):
                    pop.jr[c] = "Jr."
                    pop.jr.setdefault(father, "Sr.")
                    pop.given_of[c] = father
                cyear += 1 + rng.randrange(3)
            year = max(year + 3, cyear) + rng.randrange(6)
    return pop


class Writer:
    """Collects lines and writes them out in large latin-1 blocks."""

    def __init__(self, path, eol):
        self.f = open(path, "wb")
        self.eol = eol
        self.buf = []
        self.lines = 0

    def flush(self):
        if self.buf:
            self.lines += len(self.buf)
            self.buf.append("")
            self.f.write(self.eol.join(self.buf).encode("latin-1"))
            self.buf = []

    def close(self):
        self.flush()
        self.f.close()


def generate(people, seed, out, eol):
    rng = random.Random(seed)
    rand = rng.random
    randrange = rng.randrange

    surnames = build_surnames(rng, 6500)
    surname_cum = zipf_cumulative(len(surnames), 12.0, 1.0)
    surname_total = surname_cum[-1]

    def pick_surname():
        return bisect.bisect(surname_cum, rand() * surname_total)

    places = build_places(rng, 4000)
    place_cum = zipf_cumulative(len(places), 3.0, 0.9)
    place_total = place_cum[-1]

    def place():
        return places[bisect.bisect(place_cum, rand() * place_total)]

    male_cum = zipf_cumulative(len(MALE_GIVEN), 2.0, 1.0)
    female_cum = zipf_cumulative(len(FEMALE_GIVEN), 2.0, 1.0)

    def given(sex):
        if sex == M:
            return MALE_GIVEN[bisect.bisect(male_cum, rand() * male_cum[-1])]
        return FEMALE_GIVEN[bisect.bisect(female_cum, rand() * female_cum[-1])]

    pop = build_population(rng, people, pick_surname)
    nfam = len(pop.husb)
    nsour = max(5, people // 250)
    nnote = max(3, people // 120)
    nrepo = max(1, nsour // 40)

    def date(year):
        r = rand()
        if r < 0.55:
            return f"{1 + randrange(28)} {MONTHS[randrange(12)]} {year}"
        if r < 0.68:
            return f"{MONTHS[randrange(12)]} {year}"
        if r < 0.84:
            return str(year)
        if r < 0.92:
            return f"ABT {year}"
        if r < 0.95:
            return f"BEF {year}"
        if r < 0.97:
            return f"AFT {year}"
        return f"BET {year} AND {year + 1 + randrange(4)}"

    def uid():
        return "".join([HEX[randrange(16)] for _ in range(32)])

    def words(n):
        w = NOTE_WORDS
        k = len(w)
        return " ".join([w[randrange(k)] for _ in range(n)])

    def citation(lines, level):
        s = 1 + randrange(nsour)
        lines.append(f"{level} SOUR @S{s}@")
        lines.append(f"{level + 1} PAGE p. {1 + randrange(600)}, entry {1 + randrange(40)}")
        r = rand()
        if r < 0.25:
            lines.append(f"{level + 1} QUAY {randrange(4)}")
        elif r < 0.35:
            lines.append(f"{level + 1} DATA")
            lines.append(f"{level + 2} DATE {date(1700 + randrange(300))}")
            lines.append(f"{level + 2} TEXT {words(8 + randrange(10))}")
            lines.append(f"{level + 3} CONC {words(4 + randrange(8))}")

    def event(lines, tag, year, with_place=0.85, cite=0.09):
        lines.append(f"1 {tag}")
        lines.append(f"2 DATE {date(year)}")
        if rand() < with_place:
            lines.append(f"2 PLAC {place()}")
        if rand() < cite:
            citation(lines, 2)

    def change(lines):
        lines.append("1 CHAN")
        lines.append(f"2 DATE {1 + randrange(28)} {MONTHS[randrange(12)]} "
                     f"{2001 + randrange(23)}")
        lines.append(f"3 TIME {randrange(24):02d}:{randrange(60):02d}:"
                     f"{randrange(60):02d}")

    w = Writer(out, eol)
    lines = w.buf
    lines += [
        "0 HEAD",
        "1 SOUR KINLOOM_BENCH",
        "2 VERS 1.0",
        "2 NAME KINLOOM benchmark generator",
        "2 CORP Synthetic Data",
        "3 ADDR 1 Nowhere Lane",
        "4 CONT Anytown",
        "1 DEST ANY",
        "1 DATE 1 JAN 2024",
        "2 TIME 12:00:00",
        "1 SUBM @U1@",
        f"1 FILE synthetic-{people}-{seed}.ged",
        "1 GEDC",
        "2 VERS 5.5.1",
        "2 FORM LINEAGE-LINKED",
        "1 CHAR ANSEL",
        "1 LANG English",
        "0 @U1@ SUBM",
        "1 NAME Bench Submitter",
        "1 ADDR 1 Nowhere Lane",
        "2 CONT Anytown",
        "1 _EMAIL bench@example.org",
    ]

    sex_arr = pop.sex
    byear = pop.byear
    sur = pop.surname
    famc = pop.famc
    fams = pop.fams
    jr = pop.jr
    given_of = pop.given_of
    given_cache = {}

    for p in range(people):
        lines.append(f"0 @I{p + 1}@ INDI")
        sx = sex_arr[p]
        by = byear[p]
        r = rand()
        if r < 0.005:
            pass  # a person recorded with no name at all
        else:
            if p in given_of:
                g = given_cache.get(given_of[p]) or given(sx)
            else:
                g = given(sx)
                if rand() < 0.45:
                    g = g + " " + given(sx)
                if rand() < 0.04:
                    g = NICK[randrange(len(NICK))] + g
            given_cache[p] = g
            s = surnames[sur[p]]
            if r < 0.008:
                lines.append(f"1 NAME {g}")          # no surname slashes
            elif r < 0.011:
                lines.append(f"1 NAME /{s}/")        # surname only
            elif r < 0.013:
                lines.append(f"1 NAME {g} //")       # empty surname
            else:
                suffix = jr.get(p)
                if suffix is None and rand() < 0.004:
                    suffix = "III" if rand() < 0.5 else "Sr."
                if suffix:
                    lines.append(f"1 NAME {g} /{s}/ {suffix}")
                else:
                    lines.append(f"1 NAME {g} /{s}/")
                if rand() < 0.2:
                    lines.append(f"2 GIVN {g}")
                    lines.append(f"2 SURN {s}")
                    if suffix:
                        lines.append(f"2 NSFX {suffix}")
        if rand() < 0.004:
            lines.append(f"1 TITL {'Rev.' if sx == M else 'Lady'}")
        r = rand()
        if r < 0.985:
            lines.append("1 SEX M" if sx == M else "1 SEX F")
        elif r < 0.995:
            lines.append("1 SEX U")
        if rand() < 0.35:
            lines.append(f"1 _UID {uid()}")
        if rand() < 0.9:
            event(lines, "BIRT", by)
        if rand() < 0.18:
            event(lines, "CHR", by, 0.9, 0.2)
        # Death: almost everybody born long ago has a recorded death.
        dr = rand()
        if by < 1930 and dr < 0.6 or by >= 1930 and dr < 0.15:
            age = int(rand() * rand() * 60 + rand() * 45)
            dy = by + age
            if dy <= LAST_YEAR:
                if rand() < 0.06:
                    lines.append("1 DEAT Y")
                else:
                    event(lines, "DEAT", dy, 0.75)
                if rand() < 0.3:
                    event(lines, "BURI", dy, 0.9, 0.05)
        if rand() < 0.3:
            lines.append(f"1 OCCU {OCCUPATIONS[randrange(len(OCCUPATIONS))]}")
            if rand() < 0.2:
                lines.append(f"2 DATE {date(by + 20 + randrange(30))}")
        if rand() < 0.12:
            event(lines, "RESI", by + 10 + randrange(50), 0.95, 0.1)
        fl = fams.get(p)
        if fl is not None:
            for f in fl:
                lines.append(f"1 FAMS @F{f + 1}@")
        c = famc[p]
        if c >= 0:
            lines.append(f"1 FAMC @F{c + 1}@")
            if rand() < 0.05:
                lines.append("2 PEDI birth")
        if rand() < 0.07:
            citation(lines, 1)
        r = rand()
        if r < 0.04:
            lines.append(f"1 NOTE @N{1 + randrange(nnote)}@")
        elif r < 0.10:
            lines.append(f"1 NOTE {words(6 + randrange(12))}")
            for _ in range(randrange(3)):
                lines.append(f"2 CONT {words(4 + randrange(12))}")
            if rand() < 0.3:
                lines.append(f"2 CONC {words(3 + randrange(6))}")
        if rand() < 0.15:
            change(lines)
        if len(lines) > 200000:
            w.flush()
            lines = w.buf

    husb = pop.husb
    wife = pop.wife
    myear = pop.myear
    cstart = pop.child_start
    ccount = pop.child_count
    for f in range(nfam):
        lines.append(f"0 @F{f + 1}@ FAM")
        h = husb[f]
        if h >= 0:
            lines.append(f"1 HUSB @I{h + 1}@")
        wf = wife[f]
        if wf >= 0:
            lines.append(f"1 WIFE @I{wf + 1}@")
        if rand() < 0.3:
            lines.append(f"1 _UID {uid()}")
        if rand() < 0.82:
            event(lines, "MARR", myear[f], 0.8, 0.15)
        elif rand() < 0.3:
            lines.append("1 MARR Y")
        if rand() < 0.015:
            lines.append("1 DIV Y")
        s = cstart[f]
        for k in range(ccount[f]):
            lines.append(f"1 CHIL @I{s + k + 1}@")
            if rand() < 0.03:
                lines.append("2 _FREL Natural")
                lines.append("2 _MREL Natural")
        if rand() < 0.02:
            lines.append(f"1 NOTE {words(5 + randrange(10))}")
        if rand() < 0.12:
            change(lines)
        if len(lines) > 200000:
            w.flush()
            lines = w.buf

    # Note records: continuation lines, a few of them far longer than a
    # reader keeps. Their text holds no digits, so a reader that cuts a long
    # line and reads the rest as a line of its own finds no level in it.
    nlong = 2 + people // 2000
    long_notes = set(rng.sample(range(nnote), min(nlong, nnote)))
    for n in range(nnote):
        lines.append(f"0 @N{n + 1}@ NOTE {words(5 + randrange(10))}")
        for _ in range(randrange(5)):
            tag = "CONC" if rand() < 0.4 else "CONT"
            lines.append(f"1 {tag} {words(5 + randrange(12))}")
        if n in long_notes:
            target = 200 + randrange(1801)
            text = words(target // 5 + 2)[:target].rstrip()
            lines.append(f"1 CONC {text}")
        if len(lines) > 200000:
            w.flush()
            lines = w.buf

    for s in range(nsour):
        lines.append(f"0 @S{s + 1}@ SOUR")
        town = places[randrange(len(places))].split(",")[0]
        kind = ("Parish register of", "Census of", "Land records of",
                "Probate court of", "Cemetery survey of")[randrange(5)]
        lines.append(f"1 TITL {kind} {town}")
        if rand() < 0.6:
            lines.append(f"1 AUTH {given(M)} {surnames[pick_surname()]}")
        if rand() < 0.5:
            lines.append(f"1 PUBL {1850 + randrange(170)}")
        lines.append(f"1 REPO @R{1 + randrange(nrepo)}@")
        if rand() < 0.3:
            lines.append(f"2 CALN {randrange(100000)}")
            lines.append("3 MEDI Microfilm")
        if rand() < 0.2:
            lines.append(f"1 NOTE {words(6 + randrange(14))}")
            lines.append(f"2 CONT {words(6 + randrange(14))}")
    for r in range(nrepo):
        lines.append(f"0 @R{r + 1}@ REPO")
        lines.append(f"1 NAME {places[r % len(places)].split(',')[0]} Archive")
        lines.append("1 ADDR Main Street")
        lines.append(f"2 CONT {places[(r * 7) % len(places)].split(',')[0]}")
    lines.append("0 TRLR")
    w.close()
    return w.lines, nfam, nsour, nnote


def main(argv):
    ap = argparse.ArgumentParser(description=__doc__.split("\n\n")[1],
                                 formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--people", type=int, required=True, help="number of people (INDI records)")
    ap.add_argument("--seed", type=int, default=1, help="random seed (default 1)")
    ap.add_argument("--out", required=True, help="file to write")
    ap.add_argument("--crlf", action="store_true", help="CR LF line ends (default LF)")
    ap.add_argument("--quiet", action="store_true", help="print nothing")
    args = ap.parse_args(argv)
    if args.people < 2:
        ap.error("--people must be at least 2")
    t0 = time.perf_counter()
    nlines, nfam, nsour, nnote = generate(args.people, args.seed, args.out,
                                          "\r\n" if args.crlf else "\n")
    dt = time.perf_counter() - t0
    if not args.quiet:
        size = os.path.getsize(args.out)
        print(f"{args.out}: {args.people} people, {nfam} families, {nsour} sources, "
              f"{nnote} notes; {nlines} lines, {size} bytes ({size / 1e6:.1f} MB) "
              f"in {dt:.1f} s")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
