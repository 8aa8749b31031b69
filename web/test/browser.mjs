// The page served on 127.0.0.1 and opened in the system's chromium, headless.
import { mkdtemp, rm } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import puppeteer from 'puppeteer-core';

import { serve } from '../serve.mjs';

const chromium = process.env.CHROMIUM ?? '/usr/bin/chromium';

// This machine has no network for the browser to reach, and nothing it should keep.
export async function openBrowser(site) {
  const server = await serve(site);
  const profile = await mkdtemp(join(tmpdir(), 'curveplots-chromium-'));
  const args = ['--headless=new', '--disable-gpu', '--no-first-run', '--disable-background-networking',
    '--disable-component-update', '--disable-sync', `--user-data-dir=${profile}`];
  if (process.getuid?.() === 0) args.push('--no-sandbox');
  const browser = await puppeteer.launch({ executablePath: chromium, headless: true, args });
  let serving = true;
  const stopServing = async () => {
    if (serving) await server.close();
    serving = false;
  };
  return {
    url: server.url,
    browser,
    stopServing,  // the network gone: the browser finds nothing listening
    async close() {
      await browser.close();
      await stopServing();
      await rm(profile, { recursive: true, force: true });
    },
  };
}

// Opens the page with the given query (in `context`, the session's default one unless
// given) and waits until the status is one of `states`. The drawing is instant unless the
// query sets a pace.
export async function openPage(session, query, states, timeout = 30000, context = session.browser) {
  const page = await context.newPage();
  const address = new URLSearchParams(query);
  if (!address.has('pace')) address.set('pace', 'instant');
  await page.goto(`${session.url}?${address}`);
  await waitForStatus(page, states, timeout);
  return page;
}

export async function waitForStatus(page, states, timeout = 30000) {
  await page.waitForFunction(
    (wanted) => wanted.includes(document.getElementById('status').textContent),
    { timeout, polling: 'raf' }, states);
  return page.$eval('#status', (status) => status.textContent);
}

export function status(page) {
  return page.$eval('#status', (element) => element.textContent);
}

// Collects what the page logs as an error (console errors and uncaught exceptions), from now on.
export function consoleErrors(page) {
  const errors = [];
  page.on('console', (message) => {
    if (message.type() === 'error') errors.push(message.text());
  });
  page.on('pageerror', (error) => errors.push(`uncaught: ${error.message}`));
  return errors;
}

// The screen's pixels, as the program drew them (the canvas id="pixels"), as { width, height, rgba }.
export async function canvasPixels(page) {
  const { width, height, data } = await page.$eval('#pixels', (canvas) => {
    const image = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height);
    let text = '';
    for (let i = 0; i < image.data.length; i += 0x8000) text += String.fromCharCode(...image.data.subarray(i, i + 0x8000));
    return { width: canvas.width, height: canvas.height, data: btoa(text) };
  });
  return { width, height, rgba: Buffer.from(data, 'base64') };
}
