// Checks and pictures of modern pages in Debian's headless Chromium, through
// puppeteer-core (no browser of its own is fetched).
//   node pages.js axe PAGE...           axe-core, light and dark: 0 violations
//   node pages.js width PAGE...         at 360 CSS px: no sideways scroll,
//                                       body text at least 16 px
//   node pages.js header PAGE...        on a 360 x 740 phone: the header at
//                                       most 15 % of the screen's height; in
//                                       print the site's name and address kept
//   node pages.js shot OUT.png WIDTH light|dark PAGE
// PAGE is a file path. Prints one line per check; exits 1 on any failure.
'use strict';
const fs = require('fs');
const os = require('os');
const path = require('path');
const puppeteer = require('puppeteer-core');

const chromium = process.env.CHROMIUM || '/usr/bin/chromium';

async function launch() {
  const args = ['--disable-gpu', '--no-first-run', '--disable-background-networking',
    '--disable-component-update', '--disable-sync', '--hide-scrollbars'];
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  return puppeteer.launch({
    executablePath: chromium,
    headless: true,
    args,
    userDataDir: fs.mkdtempSync(path.join(os.tmpdir(), 'kinloom-chromium-')),
  });
}

const url = (file) => 'file://' + path.resolve(file);

async function open(browser, file, width, scheme) {
  const page = await browser.newPage();
  await page.setViewport({ width, height: 800 });
  await page.emulateMediaFeatures([{ name: 'prefers-color-scheme', value: scheme }]);
  await page.goto(url(file), { waitUntil: 'load' });
  return page;
}

async function axe(browser, files) {
  const source = fs.readFileSync(require.resolve('axe-core/axe.min.js'), 'utf8');
  let failed = 0;
  let checked = 0;
  for (const file of files) {
    for (const scheme of ['light', 'dark']) {
      const page = await open(browser, file, 1280, scheme);
      await page.addScriptTag({ content: source });
      const result = await page.evaluate(async () => {
        const r = await window.axe.run(document, { resultTypes: ['violations'] });
        return r.violations.map((v) => ({ id: v.id, impact: v.impact, help: v.help,
          nodes: v.nodes.slice(0, 3).map((n) => n.target.join(' ')) }));
      });
      checked += 1;
      if (result.length === 0) {
        console.log(`axe: ok: ${file} (${scheme}): 0 violations`);
      } else {
        failed += 1;
        console.log(`axe: FAILED: ${file} (${scheme}): ${result.length} violations`);
        for (const v of result) console.log(`  ${v.id} (${v.impact}): ${v.help}: ${v.nodes.join(', ')}`);
      }
      await page.close();
    }
  }
  console.log(`axe: ${checked} checks, ${failed} with violations`);
  return failed === 0;
}

async function width(browser, files) {
  let failed = 0;
  const page = await browser.newPage();
  await page.setViewport({ width: 360, height: 640 });
  for (const file of files) {
    await page.goto(url(file), { waitUntil: 'load' });
    const m = await page.evaluate(() => ({
      scroll: Math.max(document.documentElement.scrollWidth, document.body.scrollWidth),
      viewport: document.documentElement.clientWidth,
      font: parseFloat(getComputedStyle(document.body).fontSize),
    }));
    if (m.scroll > m.viewport || m.font < 16) {
      failed += 1;
      console.log(`width: FAILED: ${file}: ${m.scroll} px wide in ${m.viewport} px, body text ${m.font} px`);
    }
  }
  console.log(`width: ${files.length} pages at 360 px, ${failed} wider than the viewport or with text below 16 px`);
  return failed === 0;
}

async function header(browser, files) {
  const screen = { width: 360, height: 740 };
  const limit = Math.floor(screen.height * 0.15);
  let failed = 0;
  let tallest = 0;
  const page = await browser.newPage();
  await page.setViewport({ ...screen, isMobile: true, hasTouch: true });
  for (const file of files) {
    await page.goto(url(file), { waitUntil: 'load' });
    const h = await page.evaluate(() => {
      const header = document.querySelector('body > header');
      return header ? header.getBoundingClientRect().height : -1;
    });
    tallest = Math.max(tallest, h);
    if (h < 0 || h > limit) {
      failed += 1;
      console.log(`header: FAILED: ${file}: ${h < 0 ? 'no header' : `${h} px of ${screen.height}`}`);
    }
    // On paper the site's name stays, and the page's address where the site has one.
    await page.emulateMediaType('print');
    const printed = await page.evaluate(() => {
      const shown = (e) => e !== null && e.getClientRects().length > 0;
      const address = document.querySelector('.kl-address');
      return { site: shown(document.querySelector('.kl-site')), address: address === null || shown(address) };
    });
    await page.emulateMediaType(null);
    if (!printed.site || !printed.address) {
      failed += 1;
      console.log(`header: FAILED: ${file}: printed without the site's name or the page's address`);
    }
  }
  console.log(`header: ${files.length} pages at ${screen.width} x ${screen.height}, the tallest ` +
    `header ${tallest} px (limit ${limit} px), ${failed} over`);
  return failed === 0 && files.length > 0;
}

async function shot(browser, out, w, scheme, file) {
  const page = await open(browser, file, Number(w), scheme);
  await page.screenshot({ path: out, fullPage: false });
  console.log(`shot: ${out} (${w} px, ${scheme})`);
  return true;
}

(async () => {
  const [mode, ...rest] = process.argv.slice(2);
  const browser = await launch();
  let ok = false;
  try {
    if (mode === 'axe') ok = await axe(browser, rest);
    else if (mode === 'width') ok = await width(browser, rest);
    else if (mode === 'header') ok = await header(browser, rest);
    else if (mode === 'shot') ok = await shot(browser, ...rest);
    else console.error(`pages.js: unknown mode ${mode}`);
  } finally {
    await browser.close();
  }
  process.exit(ok ? 0 : 1);
})().catch((e) => {
  console.error(`pages.js: ${e.stack || e}`);
  process.exit(1);
});
