// Browser checks of a site's name search (search.htm), in headless Chromium
// through puppeteer-core (tests/search/package.json).
//
//   node tests/scripts/search.js CHECKS SITE_DIR
//
// CHECKS is "names" (the fixture tests/search/names.ged), "visitors"
// (tests/search/visitors.ged: names, titles, places, years, sounds alike,
// the field), "hostile"
// (tests/search/hostile.ged), "every" (every index entry of any site finds
// itself) or "many" (a large generated file: one letter, 100 of more). Each
// runs with the site opened from file:// and from a local web server; the
// page must never open a dialog or log an error. Exits 1 on the first
// failed check.
"use strict";

const fs = require("fs");
const path = require("path");
const { spawn } = require("child_process");
const puppeteer = require("puppeteer-core");  // from NODE_PATH (search.sh)

const [checks, siteArg] = process.argv.slice(2);
const site = path.resolve(siteArg);
const chromium = process.env.CHROMIUM || "/usr/bin/chromium";
let failures = 0;

function fail(message) {
  failures++;
  console.error("FAIL: " + message);
}
function expect(ok, message) {
  if (!ok) fail(message);
}

function serve(dir) {
  return new Promise((resolve, reject) => {
    const server = spawn("python3", ["-u", "-m", "http.server", "0", "--bind", "127.0.0.1",
                                     "--directory", dir], { stdio: ["ignore", "pipe", "ignore"] });
    server.stdout.on("data", (d) => {
      const m = /port (\d+)/.exec(String(d));
      if (m) resolve({ server, base: "http://127.0.0.1:" + m[1] + "/" });
    });
    server.on("error", reject);
  });
}

// The entries of the index pages as a reader sees them: text and target.
function indexEntries(dir) {
  const entries = [];
  for (const file of fs.readdirSync(dir).filter((f) => /^idx.\.htm$/.test(f)).sort()) {
    const html = fs.readFileSync(path.join(dir, file), "utf8");
    // The name of each index line, linked to the person's page.
    for (const m of html.matchAll(/<li><a href="(people\/[0-9a-f]{3}\/[a-z0-9_-]+\.htm)">([^<]*)<\/a>/g)) {
      entries.push({ href: m[1], text: decodeHtml(m[2]).trim() });
    }
  }
  return entries;
}
function decodeHtml(s) {
  return s.replace(/&(#\d+|quot|amp|lt|gt);/g, (_, e) =>
    e[0] === "#" ? String.fromCodePoint(+e.slice(1)) : { quot: '"', amp: "&", lt: "<", gt: ">" }[e]);
}

class Search {
  constructor(browser, base) {
    this.browser = browser;
    this.base = base;
    this.troubles = [];
  }
  async open() {
    this.page = await this.browser.newPage();
    this.page.on("dialog", async (d) => {
      this.troubles.push("dialog: " + d.message());
      await d.dismiss();
    });
    this.page.on("pageerror", (e) => this.troubles.push("page error: " + e.message));
    this.page.on("console", (m) => {
      // A browser asks every server for /favicon.ico by itself.
      if (m.type() === "error" && !/favicon\.ico$/.test(m.location().url || ""))
        this.troubles.push("console error: " + m.text() + " " + (m.location().url || ""));
    });
  }
  // The results of search.htm?q=query once the page has settled.
  async query(q) {
    await this.page.goto(this.base + "search.htm?q=" + encodeURIComponent(q), { waitUntil: "load" });
    return this.settled();
  }
  async address(query) {
    await this.page.goto(this.base + "search.htm?" + query, { waitUntil: "load" });
    return this.settled();
  }
  async type(text) {
    await this.page.type("#Q", text);
    return this.settled();
  }
  async settled() {
    await this.page.waitForFunction(() => {
      const s = document.getElementById("searchStatus").textContent;
      return s !== "" && !s.endsWith("…");
    }, { timeout: 20000 });
    return this.page.evaluate(() => ({
      status: document.getElementById("searchStatus").textContent,
      field: document.getElementById("Q").value,
      elements: document.querySelectorAll("#searchResults *:not(li):not(a):not(bdi)").length,
      items: Array.from(document.querySelectorAll("#searchResults li"), (li) => ({
        text: li.querySelector("a").textContent,
        whole: li.textContent,
        href: li.querySelector("a").getAttribute("href"),
      })),
    }));
  }
  // Whether the link leads to the person's page (or to an entry of that id)
  // holding the name's words.
  async reaches(href, name) {
    await this.page.goto(this.base + href, { waitUntil: "load" });
    return this.page.evaluate((id, words) => {
      const el = id ? document.getElementById(id) || document.getElementsByName(id)[0]
                    : document.querySelector("h1");
      if (!el) return false;
      const text = document.body.textContent.toLowerCase();
      return words.every((w) => text.includes(w));
    }, href.split("#")[1], name.toLowerCase().match(/[\p{L}\p{N}]+/gu) || []);
  }
}

function texts(r) {
  return r.items.map((i) => i.text);
}

async function namesChecks(s) {
  const has = (r, name) => texts(r).includes(name);
  let r = await s.query("muller");
  expect(has(r, "Müller, Anna") && has(r, "Muller, Hans") && has(r, "MÜLLER, Karl"),
         "muller finds Müller and Muller: " + texts(r));
  expect(!has(r, "Mullins, Max"), "muller does not find Mullins");
  r = await s.query("Müller");
  expect(has(r, "Müller, Anna") && has(r, "Muller, Hans"), "Müller finds itself and Muller: " + texts(r));
  for (const [q, name] of [["zak", "Żak, Łukasz"], ["Żak", "Żak, Łukasz"], ["lukasz", "Żak, Łukasz"],
                           ["Łukasz", "Żak, Łukasz"], ["vladimir", "Иванов, Владимир"],
                           ["Владимир", "Иванов, Владимир"], ["иван", "Иванов, Владимир"],
                           ["成吉思汗", "Borjigin, 成吉思汗"], ["cheng", "Borjigin, 成吉思汗"], ["chengji", ""],
                           ["cheng ji si han", "Borjigin, 成吉思汗"], ["ØSTERGAARD", "Østergaard, Søren"],
                           ["ostergaard soren", "Østergaard, Søren"], ["grossmann", "Großmann, Jörg"],
                           ["o'brien", "O'Brien, Seán"], ["sean obrien", ""]]) {
    r = await s.query(q);
    if (name) expect(has(r, name), q + " finds " + name + ": " + texts(r));
    else expect(r.items.length === 0, q + " finds nobody");
  }
  r = await s.query("anna mul");
  expect(has(r, "Müller, Anna") && has(r, "Mullins, Anna") && !has(r, "Muller, Hans"),
         "anna mul: " + texts(r));
  const again = await s.query("muller anna");
  expect(has(again, "Müller, Anna") && !has(again, "Mullins, Anna") && !has(again, "Muller, Hans"),
         "muller anna: " + texts(again));
  r = await s.query("anna");
  expect(r.items.length === 3 && r.status === "3 people found.", "anna alone: " + r.status);
  // Results in index order: Müller's run before Mullins.
  expect(texts(r).join("|") === "Müller, Anna|Mullins, Anna|Weber, Anna", "index order: " + texts(r));
  r = await s.query("xyzzy");
  expect(r.items.length === 0 && r.status === "No name matches “xyzzy”.", "no hit: " + r.status);
  expect(r.field === "xyzzy", "the field holds the query of the address");
  r = await s.query("M");
  expect(texts(r).join("|") === "Muller, Hans|Müller, Anna|MÜLLER, Karl|Mullins, Anna|Mullins, Max",
         "one letter: " + texts(r));
  for (const item of (await s.query("muller")).items) {
    expect(await s.reaches(item.href, item.text), item.text + " links to its entry " + item.href);
  }
  // As the visitor types.
  await s.page.goto(s.base + "search.htm", { waitUntil: "load" });
  r = await s.type("wéb");
  expect(texts(r).join("|") === "Weber, Anna", "typing: " + texts(r));
}

// The fixture tests/search/visitors.ged: the words visitors type.
async function visitorsChecks(s) {
  const has = (r, name) => texts(r).includes(name);
  for (const [q, names] of [
    ["yuan", ["Lǐ, Yuān"]], ["Yuān", ["Lǐ, Yuān"]], ["li yuan", ["Lǐ, Yuān"]],
    ["jr", ["Brown, Paul Jr.", "Smith, Vincent Jr"]], ["vincent jr", ["Smith, Vincent Jr"]],
    ["queen", ["Victoria Queen"]], ["victoria", ["Victoria Queen"]],
    ["kensington", ["Victoria Queen"]], ["1819", ["Victoria Queen"]],
    ["louis versailles 1643", ["Capet, Louis"]], ["versailles", ["Capet, Louis", "Capet, Louis"]],
    ["1715", ["Capet, Louis"]], ["linz 1902", ["Roth, Ida", "Weiss, Max"]],
    ["ελενη", ["Παπαδοπούλου, Ελένη"]], ["Ελένη", ["Παπαδοπούλου, Ελένη"]],
    ["ΠΑΠΑΔΟΠΟΎΛΟΥ", ["Παπαδοπούλου, Ελένη"]],
    ["mueller", ["Müller, Hans"]], ["muller", ["Müller, Hans"]], ["meyer", ["Meyer, Dora"]],
    ["محمد", ["أحمد, محمد"]],
  ]) {
    const r = await s.query(q);
    expect(texts(r).slice().sort().join("|") === names.slice().sort().join("|"),
           q + " finds " + names + ": " + texts(r));
  }
  const louis = await s.query("louis versailles 1643");
  expect(louis.items.length === 1 && louis.items[0].whole === "Capet, Louis (1643–), Versailles",
         "a result shows life years and birth place: " + JSON.stringify(louis.items));
  const all = await s.query("a");
  expect(all.items.every((i) => !/^\s*,|,\s*$/.test(i.text)), "no result begins or ends with a comma");
  // Sounds alike: exact matches first, then the others in index order.
  let r = await s.address("q=meyer&similar=1");
  expect(texts(r).join("|") === "Meyer, Dora|Maier, Anna|Mayer, Berta|Meier, Clara",
         "similar spellings of meyer: " + texts(r));
  expect(await s.page.$eval("#searchSimilar", (e) => e.checked), "the switch is on from the address");
  await s.page.click("#searchSimilar");
  r = await s.settled();
  expect(texts(r).join("|") === "Meyer, Dora", "switched off: " + texts(r));
  expect(!/similar/.test(s.page.url()) || s.page.url().startsWith("file:"),
         "the address loses similar=1: " + s.page.url());
  await s.page.click("#searchSimilar");
  r = await s.settled();
  expect(r.items.length === 4 && (/similar=1/.test(s.page.url()) || s.page.url().startsWith("file:")),
         "switched on again: " + texts(r) + " " + s.page.url());
  // A right-to-left name keeps its years after it: the years are outside
  // the isolated name.
  r = await s.query("محمد");
  const arabic = await s.page.evaluate(() => {
    const li = document.querySelector("#searchResults li");
    return { bdi: li.querySelector("a > bdi").textContent, tail: li.lastChild.textContent };
  });
  expect(arabic.bdi === "أحمد, محمد" && arabic.tail === " (–1975)", "Arabic result: " + JSON.stringify(arabic));
  // The header's field is the query field, on a phone too.
  await s.page.setViewport({ width: 360, height: 740 });
  await s.page.goto(s.base + "search.htm?q=capet", { waitUntil: "load" });
  await s.settled();
  const field = await s.page.evaluate(() => {
    const q = document.getElementById("Q");
    const box = q.getBoundingClientRect();
    return { focused: document.activeElement === q, value: q.value, fields: document.querySelectorAll("input[type=search]").length,
             font: parseFloat(getComputedStyle(q).fontSize), height: box.height };
  });
  expect(field.focused && field.value === "capet" && field.fields === 1 && field.font >= 16 &&
         field.height >= 44, "one search field, focused, filled, large enough: " + JSON.stringify(field));
  await s.page.setViewport({ width: 800, height: 600 });
}

async function hostileChecks(s) {
  const entries = indexEntries(site);
  expect(entries.length >= 7, "the hostile fixture has its people");
  for (const e of entries) {
    const key = (e.text.match(/hostile\d+/i) || [])[0];
    if (!key) continue;
    const r = await s.query(key);
    expect(r.items.length === 1 && r.items[0].text === e.text && r.items[0].href === e.href,
           key + " shown as written: " + JSON.stringify(r.items) + " for " + JSON.stringify(e));
    expect(r.elements === 0, key + ": no markup of the name in the results");
    // Its other words find it too.
    const words = e.text.toLowerCase().match(/[\p{L}\p{N}]+/gu).filter((w) => !/hostile/.test(w));
    if (words.length) {
      const w = await s.query(words.join(" ") + " " + key);
      expect(w.items.length === 1, "all words of " + e.text);
    }
  }
}

async function everyChecks(s) {
  const entries = indexEntries(site);
  expect(entries.length > 0, "the site has index entries");
  const step = Math.max(1, Math.floor(entries.length / 60));
  for (let k = 0; k < entries.length; k += step) {
    const e = entries[k];
    // The surname and the first given name as written (an index entry may
    // end in a title, which is not a name).
    const comma = e.text.indexOf(",");
    const given = (e.text.slice(comma + 1).match(/[\p{L}\p{M}\p{N}]+/u) || [""])[0];
    const q = e.text.slice(0, Math.max(comma, 0)) + " " + given;
    if (!/[\p{L}\p{N}]/u.test(q)) continue;
    const r = await s.query(q);
    if (r.items.length === 100) continue;  // a common name; others cover it
    expect(r.items.some((i) => i.href === e.href), "the name as written finds itself: " + e.text);
  }
  const e = entries[Math.floor(entries.length / 2)];
  const r = await s.query(e.text.split(", ")[0]);
  const hit = r.items.find((i) => i.href === e.href);
  if (hit) expect(await s.reaches(hit.href, hit.text), "link of " + e.text);
}

async function manyChecks(s) {
  // One letter finds at least everyone whose index entry has a word
  // beginning with it, and more: places are searched too.
  const r = await s.query("k");
  const n = +(/^(\d+) people found; the first 100 are shown\.$/.exec(r.status) || [])[1];
  expect(r.items.length === 100 && n > 100, "100 shown of more: " + r.status);
  const entries = indexEntries(site);
  const expected = entries.filter((e) => /(^|[^\p{L}\p{N}])k/iu.test(e.text));
  expect(n === expected.length || n >= expected.length,
         "one letter counts everyone: " + n + " of " + expected.length);
  for (const item of r.items.slice(0, 3)) {
    expect(await s.reaches(item.href, item.text), item.text + " links to its entry");
  }
  // The next hundred, and the count of all.
  const first = await s.query("k");
  await s.page.click("#searchNext");
  await s.page.waitForFunction(() => document.querySelectorAll("#searchResults li").length > 100,
                               { timeout: 20000 });
  const next = await s.settled();
  expect(next.items.length === Math.min(200, n) && next.items[100].text !== first.items[99].text &&
         next.status === n + " people found; the first " + next.items.length + " are shown.",
         "show the next 100: " + next.items.length + " " + next.status);
  expect(await s.reaches(next.items[100].href, next.items[100].text), "the 101st links to its entry");
}

// A Polish site: the messages, and the plural forms of the counts, the
// page hands the script.
async function polishChecks(s) {
  let r = await s.query("anna");
  expect(r.items.length === 3 && r.status === "Znaleziono 3 osoby.", "anna in Polish: " + r.status);
  r = await s.query("hans");
  expect(r.items.length === 1 && r.status === "Znaleziono 1 osobę.", "hans in Polish: " + r.status);
  r = await s.query("xyzzy");
  expect(r.status === "Żadne nazwisko nie pasuje do „xyzzy”.", "no hit in Polish: " + r.status);
}

async function polishManyChecks(s) {
  const r = await s.query("k");
  const m = /^Znaleziono (\d+) (osób|osoby); pokazano pierwsze 100\.$/.exec(r.status) || [];
  const n = +m[1];
  const few = n % 10 >= 2 && n % 10 <= 4 && (n % 100 < 10 || n % 100 >= 20);
  expect(r.items.length === 100 && n > 100 && m[2] === (few ? "osoby" : "osób"),
         "100 shown of more, in Polish: " + r.status);
}

async function noScript(browser, base) {
  const page = await browser.newPage();
  await page.setJavaScriptEnabled(false);
  await page.goto(base + "search.htm", { waitUntil: "load" });
  const seen = await page.evaluate(() => {
    const p = document.getElementById("searchNoScript");
    return { shown: !!p && !p.hidden && p.offsetHeight > 0,
             formHidden: document.getElementById("searchOptions").hidden &&
               !document.getElementById("searchField"),
             links: Array.from(p.querySelectorAll("a"), (a) => a.getAttribute("href")) };
  });
  expect(seen.shown && seen.formHidden, "without JavaScript the page says search needs it");
  expect(seen.links.includes("surname.htm") && seen.links.some((h) => /^idx.\.htm$/.test(h)) &&
         seen.links.every((h) => fs.existsSync(path.join(site, h))),
         "without JavaScript: links to the surname list and letter pages " + seen.links);
  await page.close();
}

(async () => {
  const browser = await puppeteer.launch({
    executablePath: chromium,
    headless: true,
    args: ["--disable-gpu", "--no-first-run", "--disable-background-networking",
           "--disable-component-update", "--disable-sync",
           ...(process.getuid && process.getuid() === 0 ? ["--no-sandbox"] : [])],
  });
  const { server, base } = await serve(site);
  try {
    for (const root of ["file://" + site + "/", base]) {
      const s = new Search(browser, root);
      await s.open();
      await { names: namesChecks, visitors: visitorsChecks, hostile: hostileChecks,
               every: everyChecks, many: manyChecks, polish: polishChecks,
               "polish-many": polishManyChecks }[checks](s);
      await noScript(browser, root);
      for (const t of s.troubles) fail(root + ": " + t);
      await s.page.close();
    }
  } catch (e) {
    fail(e.stack || String(e));
  } finally {
    server.kill();
    await browser.close();
  }
  console.log(checks + ": " + (failures ? failures + " failed" : "all passed") + " (" + site + ")");
  process.exit(failures ? 1 : 0);
})();
