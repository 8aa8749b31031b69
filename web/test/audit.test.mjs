// The page judged by two audits no one here wrote: Lighthouse (its mobile preset, with its
// default throttling) and axe-core, on a phone and on a laptop.
//   CURVEPLOTS_SITE    the built page (build/web/site)
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import { dirname, join, resolve } from 'node:path';
import { after, before, describe, test } from 'node:test';
import { fileURLToPath } from 'node:url';
import lighthouse from 'lighthouse';

import { openBrowser, waitForStatus } from './browser.mjs';

const source = resolve(dirname(fileURLToPath(import.meta.url)), '../..');
const site = process.env.CURVEPLOTS_SITE ?? join(source, 'build/web/site');
const axeSource = readFileSync(createRequire(import.meta.url).resolve('axe-core/axe.min.js'), 'utf8');

let session;

before(async () => {
  session = await openBrowser(site);
});

after(async () => {
  await session?.close();
});

test('Lighthouse, mobile: performance at least 90; accessibility, best practices and SEO 100', async (t) => {
  const port = Number(new URL(session.browser.wsEndpoint()).port);
  const { lhr } = await lighthouse(`${session.url}?program=fociplot`, { port, output: 'json', logLevel: 'error' });
  const least = { performance: 90, accessibility: 100, 'best-practices': 100, seo: 100 };
  const scores = Object.fromEntries(Object.keys(least).map((id) => [id, Math.round(100 * lhr.categories[id].score)]));
  const metric = (id) => lhr.audits[id].displayValue;
  t.diagnostic(`Lighthouse ${lhr.lighthouseVersion}: ${Object.entries(scores).map(([id, score]) => `${id} ${score}`).join(', ')}`
    + ` (FCP ${metric('first-contentful-paint')}, LCP ${metric('largest-contentful-paint')}, TBT ${metric('total-blocking-time')},`
    + ` CLS ${metric('cumulative-layout-shift')})`);
  // What cost the points, for the message.
  const failed = Object.keys(least).flatMap((id) => lhr.categories[id].auditRefs
    .filter((ref) => ref.weight > 0 && lhr.audits[ref.id].score !== null && lhr.audits[ref.id].score < 1)
    .map((ref) => `${id}/${ref.id} ${lhr.audits[ref.id].score}`));
  for (const [id, score] of Object.entries(scores)) assert.ok(score >= least[id], `${id} ${score}: ${failed.join(', ')}`);
});

describe('axe-core', () => {
  const viewports = {
    'a phone': { width: 393, height: 851, deviceScaleFactor: 2.75, isMobile: true, hasTouch: true },
    'a laptop': { width: 1536, height: 730, deviceScaleFactor: 1.25 },
  };
  const finished = 'finished: press a key (not Tab, F5, F11 or Ctrl/Alt/Meta)';
  const pages = [
    { name: 'drawing finished and trace offered', query: 'pace=instant&program=fociplot&adapter=ega&trace=1', status: (touch) => finished + (touch ? ' or tap the screen' : '') },
    { name: 'the three side by side, finished', query: 'pace=instant&program=all', status: () => 'finished: all three' },
    { name: 'the program\'s error shown', query: 'program=bandplot&adapter=cga', status: () => 'ended: exit 1' },
  ];
  for (const [name, viewport] of Object.entries(viewports)) {
    for (const shown of pages) {
      test(`on ${name}, ${shown.name}: no violation`, async () => {
        const page = await session.browser.newPage();
        await page.setViewport(viewport);
        await page.goto(`${session.url}?${shown.query}`);
        await waitForStatus(page, [shown.status(viewport.hasTouch)]);
        await page.evaluate(axeSource);
        const violations = await page.evaluate(async () => (await window.axe.run()).violations
          .map((violation) => `${violation.id}: ${violation.nodes.map((node) => node.target.join(' ')).join(', ')}`));
        assert.deepEqual(violations, []);
        await page.close();
      });
    }
  }
});
