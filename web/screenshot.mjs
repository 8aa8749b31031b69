// Takes the README's picture of the page: fociplot finished on vga, in the headless browser.
//   node web/screenshot.mjs SITE_FOLDER OUTPUT.png
import { openBrowser, openPage } from './test/browser.mjs';

const [site, output] = process.argv.slice(2);
if (!site || !output) {
  console.error('usage: node web/screenshot.mjs SITE_FOLDER OUTPUT.png');
  process.exit(2);
}
const session = await openBrowser(site);
try {
  const page = await session.browser.newPage();
  await page.setViewport({ width: 1000, height: 760 });
  await page.goto(`${session.url}?program=fociplot&adapter=vga`);
  await page.waitForFunction(() => document.getElementById('status').textContent.startsWith('finished'));
  await page.screenshot({ path: output });
} finally {
  await session.close();
}
