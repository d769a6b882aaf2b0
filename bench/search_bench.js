// Query times of a site's name search in headless Chromium, each query in a
// fresh browser context (nothing cached) opened as search.htm?q=QUERY from
// file://: the time from the page's load event, and from the start of the
// navigation, to the first result on screen. Prints one line per query and
// a JSON summary as the last line.
//
//   node bench/search_bench.js SITE_DIR [QUERY ...]
"use strict";

const path = require("path");
const puppeteer = require("puppeteer-core");  // from NODE_PATH (search_bench.sh)

const site = path.resolve(process.argv[2]);
const given = process.argv.slice(3);
// Words of at least two letters, then one-letter queries.
const queries = given.length ? given : ["smith", "john", "mu", "anna mar", "müller", "zimmermann k",
                                        "j", "m", "a"];

(async () => {
  const browser = await puppeteer.launch({
    executablePath: process.env.CHROMIUM || "/usr/bin/chromium",
    headless: true,
    args: ["--disable-gpu", "--no-first-run", "--disable-background-networking",
           "--disable-component-update", "--disable-sync",
           ...(process.getuid && process.getuid() === 0 ? ["--no-sandbox"] : [])],
  });
  const summary = { short_ms: 0, one_letter_ms: 0, queries: [] };
  for (const q of queries) {
    const context = await browser.createBrowserContext();
    const page = await context.newPage();
    await page.goto("file://" + site + "/search.htm?q=" + encodeURIComponent(q), { waitUntil: "load" });
    await page.waitForFunction(() => {
      const s = document.getElementById("searchStatus").textContent;
      return s !== "" && s !== "Searching…";
    }, { timeout: 60000, polling: "raf" });
    const t = await page.evaluate(() => {
      const nav = performance.getEntriesByType("navigation")[0];
      return { afterLoad: Math.max(0, performance.now() - nav.loadEventEnd), afterStart: performance.now(),
               status: document.getElementById("searchStatus").textContent };
    });
    await context.close();
    const one = q.split(/\s+/).some((w) => [...w].length < 2);
    const key = one ? "one_letter_ms" : "short_ms";
    summary[key] = Math.max(summary[key], Math.round(t.afterLoad));
    summary.queries.push({ q, after_load_ms: Math.round(t.afterLoad), after_start_ms: Math.round(t.afterStart),
                           status: t.status });
    console.log(`${JSON.stringify(q).padEnd(16)} ${String(Math.round(t.afterLoad)).padStart(6)} ms after load, ` +
                `${String(Math.round(t.afterStart)).padStart(6)} ms after navigation: ${t.status}`);
  }
  await browser.close();
  console.log(JSON.stringify(summary));
})();
