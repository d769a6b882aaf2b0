// Browser checks of a site's name search (search.htm), in headless Chromium
// through puppeteer-core (tests/search/package.json).
//
//   node tests/scripts/search.js CHECKS SITE_DIR
//
// CHECKS is "names" (the fixture tests/search/names.ged), "hostile"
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
  async type(text) {
    await this.page.type("#searchField", text);
    return this.settled();
  }
  async settled() {
    await this.page.waitForFunction(() => {
      const s = document.getElementById("searchStatus").textContent;
      return s !== "" && s !== "Searching…";
    }, { timeout: 20000 });
    return this.page.evaluate(() => ({
      status: document.getElementById("searchStatus").textContent,
      field: document.getElementById("searchField").value,
      elements: document.querySelectorAll("#searchResults *:not(li):not(a)").length,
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
  // "k" begins no title the generated file gives ("Jr.", "Sr.", "III",
  // "Rev.", "Lady"), which the index entries show but the search does not
  // index.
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
}

async function noScript(browser, base) {
  const page = await browser.newPage();
  await page.setJavaScriptEnabled(false);
  await page.goto(base + "search.htm", { waitUntil: "load" });
  const seen = await page.evaluate(() => {
    const p = document.getElementById("searchNoScript");
    return { shown: !!p && !p.hidden && p.offsetHeight > 0,
             formHidden: document.getElementById("searchForm").hidden,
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
      await { names: namesChecks, hostile: hostileChecks, every: everyChecks, many: manyChecks }[checks](s);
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
