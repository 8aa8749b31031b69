// The page in a real browser against the native programs: the same pixels, the same trace,
// the same key handling and the same errors.
//   CURVEPLOTS_SITE    the built page (build/web/site)
//   CURVEPLOTS_NATIVE  the native programs' build (build/ci-software), software path
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import { cpSync, existsSync, mkdtempSync, readdirSync, readFileSync, renameSync, rmSync, statSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { dirname, join, resolve } from 'node:path';
import { after, before, describe, test } from 'node:test';
import { fileURLToPath } from 'node:url';

import pngjs from 'pngjs';

import { canvasPixels, consoleErrors, openBrowser, openPage, status, waitForStatus } from './browser.mjs';

const source = resolve(dirname(fileURLToPath(import.meta.url)), '../..');
const site = process.env.CURVEPLOTS_SITE ?? join(source, 'build/web/site');
const native = process.env.CURVEPLOTS_NATIVE ?? join(source, 'build/ci-software');

// The programs as the native build has them.
const programs = readFileSync(join(native, 'programs.txt'), 'utf8').trim().split('\n');
// The adapters as the build has them, each with its screen's size.
const adapters = JSON.parse(readFileSync(join(source, 'platform/adapters.json'), 'utf8')).map(
  ({ name, maxX, maxY, xAspect, yAspect }) => ({ name, width: maxX + 1, height: maxY + 1, xAspect, yAspect }));
const finished = 'finished: press a key (not Tab, F5, F11 or Ctrl/Alt/Meta)';
const pollMs = 300;  // several of the program's key polls

const pause = (ms) => new Promise((done) => setTimeout(done, ms));

// A PNG file's pixels, { width, height, rgba }: four bytes a pixel, red first.
function readPng(path) {
  const { width, height, data } = pngjs.PNG.sync.read(readFileSync(path));
  return { width, height, rgba: data };
}

// Runs the native program headless; returns its picture, its trace and how long the run took.
function runNative(folder, program, adapter) {
  const png = join(folder, `${program}-${adapter}.png`);
  const trace = join(folder, `${program}-${adapter}.trace`);
  const started = process.hrtime.bigint();
  const run = spawnSync(join(native, 'bin', program), {
    env: { ...process.env, BGI_ADAPTER: adapter, BGI_SNAPSHOT: png, WORLDWIN_TRACE: trace },
    stdio: ['ignore', 'pipe', 'pipe'],
  });
  const seconds = Number(process.hrtime.bigint() - started) / 1e9;
  assert.equal(run.status, 0, `native ${program} (${adapter}) failed: ${run.stderr}`);
  return { picture: readPng(png), trace: readFileSync(trace, 'utf8'), seconds };
}

// The trace the page offers once the program has ended.
function pageTrace(page) {
  return page.$eval('#trace', async (link) => ({
    hidden: link.hidden,
    name: link.download,
    text: link.hidden ? '' : await (await fetch(link.href)).text(),
  }));
}

// Whole traces are too long for an assertion message.
function assertSameLines(actual, expected, what) {
  const a = actual.split('\n');
  const e = expected.split('\n');
  const line = a.findIndex((text, i) => text !== e[i]);
  assert.ok(line < 0 && a.length === e.length,
    `${what}: line ${line + 1} is '${a[line]}', expected '${e[line]}' (${a.length} lines, ${e.length} expected)`);
}

// The reference points (tests/data, from an exact rational model of the programs) are the
// WorldPutPixel lines of a vga trace.
function referencePoints(program) {
  return readFileSync(join(source, 'tests/data', `${program}.trace`), 'utf8');
}

function points(trace) {
  return trace.split('\n').filter((line) => line.startsWith('WorldPutPixel ')).map((line) => line + '\n').join('');
}

function firstDifference(actual, expected) {
  for (let i = 0; i < expected.rgba.length; i += 4) {
    if (actual.rgba.readUInt32BE(i) !== expected.rgba.readUInt32BE(i)) {
      const pixel = i / 4;
      return `pixel (${pixel % expected.width}, ${Math.floor(pixel / expected.width)}) is `
        + `#${actual.rgba.readUInt32BE(i).toString(16)} in the browser, #${expected.rgba.readUInt32BE(i).toString(16)} natively`;
    }
  }
  return null;
}

let session;
let pictures;

before(async () => {
  session = await openBrowser(site);
  pictures = mkdtempSync(join(tmpdir(), 'curveplots-native-'));
});

after(async () => {
  await session?.close();
  if (pictures) rmSync(pictures, { recursive: true, force: true });
});

// Drawing takes a fraction of a second, too short to press a key from here in time: the
// page itself sends the event the first time the program gives it a turn while drawing. The
// browser runs as on a slow machine, so that the drawing lasts several frames.
// Sends the event as soon as the status says the program draws. The drawing is paced to take
// a second, so that the event comes while it draws however busy the machine is.
async function sendWhileDrawing(page, program, event, key = 'q') {
  await page.evaluateOnNewDocument((name, key) => {
    window.statusLog = [];
    document.addEventListener('DOMContentLoaded', () => {
      const element = document.getElementById('status');
      new MutationObserver(() => {
        const said = element.textContent.startsWith('drawing') ? 'drawing' : element.textContent;
        if (said !== window.statusLog.at(-1)) window.statusLog.push(said);
        if (said !== 'drawing' || window.sentMs) return;
        window.sentMs = performance.now();
        const target = name === 'keydown' ? window : document.getElementById('screen');
        target.dispatchEvent(name === 'keydown' ? new KeyboardEvent('keydown', { key }) : new MouseEvent('click', { bubbles: true }));
      }).observe(element, { childList: true, characterData: true, subtree: true });
    });
  }, event, key);
  await page.goto(`${session.url}?pace=1s&program=${program}`);
}

async function timesOf(page) {
  return page.evaluate(() => ({
    log: window.statusLog,
    sent: window.sentMs,
    finished: Number(document.getElementById('pixels').dataset.finishedMs),
  }));
}

describe('each program on each adapter', () => {
  for (const program of programs) {
    for (const adapter of adapters) {
      test(`${program} on ${adapter.name}: the native picture and trace; Shift alone does not end it, a key does`, async () => {
        const expected = runNative(pictures, program, adapter.name);
        const page = await openPage(session, { program, adapter: adapter.name, trace: '1' }, [finished]);
        const shown = await canvasPixels(page);
        assert.deepEqual([shown.width, shown.height], [adapter.width, adapter.height]);
        assert.equal(firstDifference(shown, expected.picture), null);

        await page.keyboard.press('Shift');
        await pause(pollMs);
        assert.equal(await status(page), finished);
        await page.keyboard.press('x');
        assert.equal(await waitForStatus(page, ['ended']), 'ended');
        assert.equal(await page.$eval('#console', (element) => element.textContent), '');

        const trace = await pageTrace(page);
        assert.equal(trace.name, `${program}-${adapter.name}.trace`);
        assertSameLines(trace.text, expected.trace, 'the trace against the native one');
        if (adapter.name === 'vga') assertSameLines(points(trace.text), referencePoints(program), 'the points against the model');
        await page.close();
      });
    }
  }
});

describe('keys', () => {
  test('modifiers and lock keys alone leave the wait; Enter ends it', async () => {
    const page = await openPage(session, { program: 'scanplot' }, [finished]);
    for (const key of ['Shift', 'Control', 'Alt', 'Meta', 'CapsLock', 'NumLock', 'ScrollLock']) {
      await page.keyboard.press(key);
      await pause(pollMs / 3);
      assert.equal(await status(page), finished, `after ${key}`);
    }
    await page.keyboard.press('Enter');
    assert.equal(await waitForStatus(page, ['ended']), 'ended');
    await page.close();
  });

  test('the browser\'s keys (Tab, Shift+Tab, F11, F5, Ctrl/Alt/Meta combinations) leave the wait; a letter ends it, with no error', async () => {
    const page = await session.browser.newPage();
    const errors = consoleErrors(page);
    await page.goto(`${session.url}?pace=instant&program=fociplot`);
    await waitForStatus(page, [finished]);
    for (const keys of [['Tab'], ['Shift', 'Tab'], ['F11'], ['F5'], ['Control', 'c'], ['Alt', 'x'], ['Meta', 'x']]) {
      for (const key of keys) await page.keyboard.down(key);
      for (const key of [...keys].reverse()) await page.keyboard.up(key);
      await pause(pollMs / 3);
      assert.equal(await status(page), finished, `after ${keys.join('+')}`);
    }
    await page.keyboard.press('q');
    assert.equal(await waitForStatus(page, ['ended']), 'ended');
    assert.deepEqual(errors, []);
    await page.close();
  });

  test('Tab pressed while drawing is not kept', async () => {
    const page = await session.browser.newPage();
    await sendWhileDrawing(page, 'fociplot', 'keydown', 'Tab');
    await waitForStatus(page, [finished]);
    assert.ok((await timesOf(page)).sent < (await timesOf(page)).finished, 'Tab came only after drawing');
    await pause(pollMs);
    assert.equal(await status(page), finished);
    await page.close();
  });

  test('a key pressed while drawing is kept and ends the wait at once', async () => {
    const page = await session.browser.newPage();
    await sendWhileDrawing(page, 'fociplot', 'keydown');
    await waitForStatus(page, ['ended'], 30000);
    const times = await timesOf(page);
    assert.deepEqual(times.log, ['drawing', finished, 'ended']);
    assert.ok(times.sent < times.finished, 'the key came only after drawing');
    await page.close();
  });
});

describe('touch and pointer', () => {
  const tapToEnd = `${finished} or tap the screen`;

  async function touchPage(query) {
    const page = await session.browser.newPage();
    await page.setViewport({ width: 390, height: 800, hasTouch: true, isMobile: true, deviceScaleFactor: 3 });
    await page.goto(`${session.url}?${new URLSearchParams({ pace: 'instant', ...query })}`);
    return page;
  }

  test('on a touch screen the status says how to end, a tap on the screen ends the wait, and every link and button is 44 pixels tall', async () => {
    const page = await touchPage({ program: 'scanplot', trace: '1', animation: '1' });
    assert.equal(await waitForStatus(page, [tapToEnd]), tapToEnd);
    const heights = await page.$$eval('a:not([hidden]), button, select', (links) => links.map((a) => a.getBoundingClientRect().height));
    assert.equal(heights.length, 17);  // program (and all three), adapter and scale links, the pace, its three controls, run again, the two saves and fullscreen
    assert.ok(heights.every((height) => height >= 44), `link heights ${heights}`);
    await page.tap('#status');
    await pause(pollMs);
    assert.equal(await status(page), tapToEnd, 'a tap beside the screen');
    await page.tap('#screen');
    assert.equal(await waitForStatus(page, ['ended']), 'ended');
    assert.ok((await page.$eval('#trace', (a) => a.getBoundingClientRect().height)) >= 44);
    await page.close();
  });

  test('a click on the screen ends the wait; one while drawing is not kept', async () => {
    const page = await session.browser.newPage();
    await sendWhileDrawing(page, 'fociplot', 'click');
    await waitForStatus(page, [finished]);
    const times = await timesOf(page);
    assert.ok(times.sent < times.finished, 'the click came only after drawing');
    await pause(pollMs);
    assert.equal(await status(page), finished);
    await page.click('#screen');
    assert.equal(await waitForStatus(page, ['ended']), 'ended');
    await page.close();
  });
});

describe('what the page says of itself', () => {
  test('the screen is an image labelled with the program, its curve, the adapter and the state', async () => {
    const page = await openPage(session, { program: 'fociplot', adapter: 'ega' }, [finished]);
    const label = () => page.$eval('#screen', (canvas) => [canvas.getAttribute('role'), canvas.getAttribute('aria-label')]);
    assert.deepEqual(await label(),
      ['img', `fociplot: the four ovals whose distances to (±2, ±2) multiply to 63.99; adapter ega; ${finished}`]);
    await page.keyboard.press('x');
    await waitForStatus(page, ['ended']);
    assert.match((await label())[1], /^fociplot: .*; adapter ega; ended$/);
    await page.close();
  });

  test('an icon and a web app manifest whose icons are fociplot\'s', async () => {
    const page = await openPage(session, { program: 'bandplot' }, [finished]);
    const found = await page.evaluate(async () => {
      async function image(href) {
        const bytes = await (await fetch(href)).arrayBuffer();
        const bitmap = await createImageBitmap(new Blob([bytes]));
        return { size: `${bitmap.width}x${bitmap.height}`, bytes: Array.from(new Uint8Array(bytes)) };
      }
      const icon = document.querySelector('link[rel=icon]');
      const manifestLink = document.querySelector('link[rel=manifest]');
      const manifest = await (await fetch(manifestLink.href)).json();
      const icons = [{ src: icon.href, sizes: icon.sizes.value }, ...manifest.icons.map((entry) => ({ ...entry, src: new URL(entry.src, manifestLink.href).href }))];
      return { name: manifest.name, start: manifest.start_url, display: manifest.display,
        icons: await Promise.all(icons.map(async (entry) => ({ sizes: entry.sizes, ...(await image(entry.src)) }))) };
    });
    assert.deepEqual([found.name, found.start, found.display], ['curveplots', './', 'standalone']);
    assert.deepEqual(found.icons.map((icon) => icon.sizes), ['32x32', '192x192', '512x512']);
    for (const icon of found.icons) {
      assert.equal(icon.size, icon.sizes);
      const committed = readFileSync(join(source, `docs/icons/fociplot-${icon.sizes.split('x')[0]}.png`));
      assert.ok(committed.equals(Buffer.from(icon.bytes)), `${icon.sizes}: not fociplot's committed icon`);
    }
    await page.close();
  });
});

// The picture's share of the largest size, in its proportions, that the viewport holds below
// the header (and, on a wide screen, the controls beside it).
function pictureShare(page) {
  return page.evaluate(() => {
    const picture = document.getElementById('screen').getBoundingClientRect();
    const below = document.getElementById('stage').getBoundingClientRect().top;
    const proportion = picture.height / picture.width;  // the adapter's, checked apart
    return picture.width / Math.min(innerWidth, (innerHeight - below) / proportion);
  });
}

async function layoutShift(page) {
  return page.evaluate(() => new Promise((done) => {
    new PerformanceObserver((list) => {
      done(list.getEntries().filter((entry) => !entry.hadRecentInput).reduce((sum, entry) => sum + entry.value, 0));
    }).observe({ type: 'layout-shift', buffered: true });
    setTimeout(() => done(0), 500);  // no shift at all: no entry
  }));
}

describe('the screen fills the page', () => {
  const phone = { width: 393, height: 851, deviceScaleFactor: 2.75, isMobile: true, hasTouch: true };
  for (const adapter of ['vga', 'ega']) {
    test(`a phone, fociplot on ${adapter}: 90% of the width, the header in one row, nothing hidden shows, no shift, a tap ends it quietly`, async (t) => {
      const page = await session.browser.newPage();
      const errors = consoleErrors(page);
      await page.setViewport(phone);
      await page.goto(`${session.url}?pace=instant&program=fociplot&adapter=${adapter}&trace=1`);
      await waitForStatus(page, [`${finished} or tap the screen`]);
      const share = await pictureShare(page);
      t.diagnostic(`${adapter} on a phone: ${(100 * share).toFixed(1)}% of what fits`);
      assert.ok(share >= 0.9, `${share}`);
      const rows = await page.$$eval('header a', (links) => new Set(links.map((a) => a.getBoundingClientRect().top)).size);
      assert.equal(rows, 1);
      assert.deepEqual(await page.$$eval('[hidden]', (elements) => elements.filter((e) => e.getClientRects().length > 0).map((e) => e.id)), []);
      const shift = await layoutShift(page);
      assert.ok(shift < 0.1, `layout shift ${shift}`);
      await page.tap('#screen');
      assert.equal(await waitForStatus(page, ['ended']), 'ended');
      assert.deepEqual(errors, []);
      await page.close();
    });
  }

  const laptops = [
    { viewport: { width: 1920, height: 970 }, adapter: 'vga' },
    { viewport: { width: 1366, height: 650 }, adapter: 'ibm8514' },
    { viewport: { width: 1536, height: 730, deviceScaleFactor: 1.25 }, adapter: 'ega' },
  ];
  for (const { viewport, adapter } of laptops) {
    test(`${viewport.width}x${viewport.height} at ${100 * (viewport.deviceScaleFactor ?? 1)}%, ${adapter}: 85% of what fits, in the adapter's proportions`, async (t) => {
      const page = await session.browser.newPage();
      await page.setViewport(viewport);
      await page.goto(`${session.url}?pace=instant&program=scanplot&adapter=${adapter}`);
      await waitForStatus(page, [finished]);
      const share = await pictureShare(page);
      t.diagnostic(`${adapter} at ${viewport.width}x${viewport.height}: ${(100 * share).toFixed(1)}% of what fits`);
      assert.ok(share >= 0.85, `${share}`);
      const { xAspect, yAspect, width, height } = adapters.find((entry) => entry.name === adapter);
      const box = await page.$eval('#screen', (canvas) => canvas.getBoundingClientRect().toJSON());
      assert.ok(Math.abs(box.height - (box.width * height * yAspect) / (width * xAspect)) < 1, `${box.width}x${box.height}`);
      await page.close();
    });
  }

  // The shown canvas holds the screen enlarged by whole numbers of pixels, each pixel a block
  // of one colour; the browser takes it the rest of the way, smoothly unless nothing is left.
  const sharpCases = [
    { viewport: { width: 1920, height: 970 }, adapter: 'vga', blocks: [2, 2], rendering: 'auto' },
    { viewport: { width: 1366, height: 650 }, adapter: 'ega', blocks: [2, 2], rendering: 'auto' },
    { viewport: { width: 1280, height: 2000 }, adapter: 'vga', blocks: [2, 2], rendering: 'pixelated' },
  ];
  for (const { viewport, adapter, blocks, rendering } of sharpCases) {
    test(`${viewport.width}x${viewport.height}, ${adapter}: whole ${blocks.join('x')} blocks, then ${rendering === 'auto' ? 'a smooth step' : 'nothing more'}`, async () => {
      const page = await session.browser.newPage();
      await page.setViewport(viewport);
      await page.goto(`${session.url}?pace=instant&program=fociplot&adapter=${adapter}`);
      await waitForStatus(page, [finished]);
      await page.evaluate(() => new Promise((done) => requestAnimationFrame(() => requestAnimationFrame(done))));
      const found = await page.evaluate(() => {
        const pixels = document.getElementById('pixels');
        const screen = document.getElementById('screen');
        const source = pixels.getContext('2d').getImageData(0, 0, pixels.width, pixels.height).data;
        const shown = screen.getContext('2d').getImageData(0, 0, screen.width, screen.height).data;
        const across = screen.width / pixels.width;
        const down = screen.height / pixels.height;
        let wrong = 0;
        for (let y = 0; y < screen.height; ++y) {
          for (let x = 0; x < screen.width; ++x) {
            const from = 4 * (Math.floor(y / down) * pixels.width + Math.floor(x / across));
            const to = 4 * (y * screen.width + x);
            if (source[from] !== shown[to] || source[from + 1] !== shown[to + 1] || source[from + 2] !== shown[to + 2]) ++wrong;
          }
        }
        return { blocks: [across, down], wrong, rendering: screen.style.imageRendering };
      });
      assert.deepEqual(found, { blocks, wrong: 0, rendering });
      await page.close();
    });
  }
});

describe('the controls', () => {
  test('the save control downloads the headless PNG file, and the wait goes on', async () => {
    runNative(pictures, 'fociplot', 'ega');
    const downloads = mkdtempSync(join(tmpdir(), 'curveplots-downloads-'));
    const page = await openPage(session, { program: 'fociplot', adapter: 'ega' }, [finished]);
    try {
      const cdp = await page.createCDPSession();
      await cdp.send('Browser.setDownloadBehavior', { behavior: 'allow', downloadPath: downloads });
      assert.ok(await page.$eval('#save', (button) => !button.disabled && button.getClientRects().length > 0), 'a visible save control');
      await page.click('#save');
      const saved = join(downloads, 'fociplot-ega.png');
      for (let waited = 0; !existsSync(saved) && waited < 10000; waited += 100) await pause(100);
      assert.ok(readFileSync(saved).equals(readFileSync(join(pictures, 'fociplot-ega.png'))), 'the same bytes as the headless run');
      await pause(pollMs);
      assert.equal(await status(page), finished);
      await page.keyboard.press('x');
      await waitForStatus(page, ['ended']);
      assert.equal(await page.$eval('#save', (button) => button.disabled), true, 'nothing to save once the program has ended');
    } finally {
      await page.close();
      rmSync(downloads, { recursive: true, force: true });
    }
  });

  test('the save animation control downloads the headless GIF file once the program has ended; at once, only where asked for', async (t) => {
    const gif = join(pictures, 'scanplot-vga.gif');
    const run = spawnSync(join(native, 'bin', 'scanplot'), {
      env: { ...process.env, BGI_ADAPTER: 'vga', BGI_SNAPSHOT: join(pictures, 'scanplot-vga-animated.png'), BGI_ANIMATION: gif },
      stdio: ['ignore', 'pipe', 'pipe'],
    });
    assert.equal(run.status, 0, `native scanplot failed: ${run.stderr}`);
    const unasked = await openPage(session, { program: 'scanplot', adapter: 'vga', pace: 'instant' }, [finished]);
    assert.equal(await unasked.$eval('#save-animation', (button) => button.hidden), true, 'no animation recorded at once unless asked for');
    await unasked.close();
    const downloads = mkdtempSync(join(tmpdir(), 'curveplots-downloads-'));
    const page = await openPage(session, { program: 'scanplot', adapter: 'vga', pace: 'instant', animation: '1' }, [finished]);
    try {
      const cdp = await page.createCDPSession();
      await cdp.send('Browser.setDownloadBehavior', { behavior: 'allow', downloadPath: downloads });
      assert.equal(await page.$eval('#save-animation', (button) => button.disabled), true, 'nothing to save while the program waits');
      await page.keyboard.press('x');
      await waitForStatus(page, ['ended']);
      await page.click('#save-animation');
      const saved = join(downloads, 'scanplot-vga.gif');
      for (let waited = 0; !existsSync(saved) && waited < 10000; waited += 100) await pause(100);
      const bytes = readFileSync(saved);
      t.diagnostic(`scanplot-vga.gif: ${bytes.length} bytes from the page`);
      assert.ok(bytes.equals(readFileSync(gif)), 'the same bytes as the headless run');
    } finally {
      await page.close();
      rmSync(downloads, { recursive: true, force: true });
    }
  });

  // The display as headless chromium has it (its window's size), a laptop's and a phone held
  // sideways; each with the lines the status may take there.
  const displays = [
    { name: 'the display', viewport: null, statusLines: 1 },
    { name: 'a laptop\'s display', viewport: { width: 1920, height: 1080 }, statusLines: 2 },
    { name: 'a phone on its side', viewport: { width: 851, height: 393, deviceScaleFactor: 2.75, isMobile: true, hasTouch: true }, statusLines: 4 },
  ];
  for (const { name, viewport, statusLines } of displays) {
    test(`on ${name}, the fullscreen control puts the page fullscreen, the screen in the middle filling 90% of the display, the controls beside it, and back; the wait goes on`, async (t) => {
      const page = await session.browser.newPage();
      if (viewport) await page.setViewport(viewport);
      await page.goto(`${session.url}?pace=instant&program=fociplot`);
      const waiting = await waitForStatus(page, [finished, `${finished} or tap the screen`]);
      const state = () => page.evaluate(() => {
        const picture = document.getElementById('screen').getBoundingClientRect();
        const controls = document.querySelector('footer').getBoundingClientRect();
        const status = document.getElementById('status');
        const apart = (a, b) => a.right <= b.left + 0.5 || b.right <= a.left + 0.5 || a.bottom <= b.top + 0.5 || b.bottom <= a.top + 0.5;
        return { fullscreen: document.fullscreenElement === document.documentElement,
          share: picture.width / Math.min(innerWidth, (innerHeight * picture.width) / picture.height),
          offCentre: Math.abs(picture.left - (innerWidth - picture.right)) / 2,
          controlsApart: apart(picture, controls),
          statusLines: Math.round(status.getBoundingClientRect().height / parseFloat(getComputedStyle(status).lineHeight)),
          button: document.getElementById('fullscreen').textContent };
      });
      assert.ok(await page.$eval('#fullscreen', (button) => !button.disabled && button.getClientRects().length > 0), 'a visible control');
      await page.click('#fullscreen');
      await page.waitForFunction(() => document.fullscreenElement !== null);
      await page.evaluate(() => new Promise((done) => requestAnimationFrame(() => requestAnimationFrame(done))));
      const full = await state();
      t.diagnostic(`fullscreen on ${name}: ${(100 * full.share).toFixed(1)}% of the display, the status in ${full.statusLines} lines`);
      assert.deepEqual({ ...full, share: full.share >= 0.9, offCentre: full.offCentre < 1, statusLines: full.statusLines <= statusLines },
        { fullscreen: true, share: true, offCentre: true, controlsApart: true, statusLines: true, button: 'exit fullscreen' }, JSON.stringify(full));
      assert.equal(await status(page), waiting);
      await page.click('#fullscreen');
      await page.waitForFunction(() => document.fullscreenElement === null && document.getElementById('fullscreen').textContent === 'fullscreen');
      await pause(pollMs);
      assert.equal(await status(page), waiting);
      await page.keyboard.press('x');
      assert.equal(await waitForStatus(page, ['ended']), 'ended');
      await page.close();
    });
  }
});

describe('the screen in the page', () => {
  for (const adapter of adapters) {
    test(`scale=whole, ${adapter.name}: a whole scale, nearest-neighbour, in the adapter's pixel proportions`, async () => {
      const page = await session.browser.newPage();
      await page.setViewport({ width: 2200, height: 1700 });
      await page.goto(`${session.url}?pace=instant&program=bandplot&adapter=${adapter.name}&scale=whole`);
      await waitForStatus(page, [finished]);
      const css = await page.$eval('#screen', (canvas) => ({
        width: canvas.getBoundingClientRect().width,
        height: canvas.getBoundingClientRect().height,
        rendering: getComputedStyle(canvas).imageRendering,
      }));
      const scale = css.width / adapter.width;
      assert.ok(Number.isInteger(scale) && scale >= 2, `scale ${scale}`);
      assert.ok(Math.abs(css.height - (scale * adapter.height * adapter.yAspect) / adapter.xAspect) < 1, `height ${css.height}`);
      assert.equal(css.rendering, 'pixelated');
      await page.close();
    });
  }

  // 125%, 150% and 175% zoom, or screens of those densities.
  for (const density of [1.25, 1.5, 1.75]) {
    test(`scale=whole at a device pixel ratio of ${density}: a whole scale in device pixels, the largest that fits`, async () => {
      const page = await session.browser.newPage();
      await page.setViewport({ width: 1500, height: 1100, deviceScaleFactor: density });
      for (const adapter of adapters) {
        await page.goto(`${session.url}?pace=instant&program=scanplot&adapter=${adapter.name}&scale=whole`);
        await waitForStatus(page, [finished]);
        const shown = await page.$eval('#screen', (canvas) => ({
          width: canvas.getBoundingClientRect().width * devicePixelRatio,
          height: canvas.getBoundingClientRect().height * devicePixelRatio,
          room: canvas.parentElement.clientWidth * devicePixelRatio,
          roomHeight: canvas.parentElement.clientHeight * devicePixelRatio,
        }));
        // Layout keeps sizes in 64ths of a CSS pixel: 819.2 pixels wide is read as 819.1875.
        const scale = shown.width / adapter.width;
        assert.ok(Math.abs(shown.width - Math.round(scale) * adapter.width) < 0.1 && Math.round(scale) >= 1,
          `${adapter.name}: ${scale} device pixels a screen pixel`);
        const shownHeight = (adapter.height * adapter.yAspect) / adapter.xAspect;
        assert.ok(Math.abs(shown.height - Math.round(scale) * shownHeight) < 0.1, `${adapter.name}: ${shown.height} device pixels tall`);
        assert.ok((Math.round(scale) + 1) * adapter.width > shown.room || (Math.round(scale) + 1) * shownHeight > shown.roomHeight,
          `${adapter.name}: scale ${scale} leaves room for more`);
      }
      await page.close();
    });
  }
});

test('without trace=1 the page offers no trace', async () => {
  const page = await openPage(session, { program: 'bandplot' }, [finished]);
  await page.keyboard.press('x');
  await waitForStatus(page, ['ended']);
  assert.equal((await pageTrace(page)).hidden, true);
  await page.close();
});

describe('errors', () => {
  const cases = [
    {
      name: 'an unknown adapter: the program\'s own messages and exit code',
      query: { program: 'bandplot', adapter: 'cga' },
      status: 'ended: exit 1',
      console: "bgi: BGI_ADAPTER: unknown adapter 'cga' (known: vga, ega, ibm8514)\n"
        + 'BGI Error: Graphics not initialized (use InitGraph)\n',
    },
    {
      name: 'an unknown program',
      query: { program: 'plotplot' },
      status: 'ended: unknown program',
      console: `unknown program 'plotplot' (known: ${programs.join(', ')})\n`,
    },
    {
      name: 'an unknown scale',
      query: { program: 'fociplot', scale: 'large' },
      status: 'ended: unknown scale',
      console: "unknown scale 'large' (known: fill, whole)\n",
    },
    {
      name: 'an unknown program in other letters',
      query: { program: 'ｆｏｃｉｐｌｏｔ' },
      status: 'ended: unknown program',
      console: `unknown program 'ｆｏｃｉｐｌｏｔ' (known: ${programs.join(', ')})\n`,
    },
  ];
  for (const example of cases) {
    test(example.name, async () => {
      const page = await openPage(session, example.query, [example.status, 'ended', finished], 10000);
      assert.equal(await status(page), example.status);
      assert.equal(await page.$eval('#console', (element) => element.textContent), example.console);
      await page.close();
    });
  }

  // The desktop's environment holds the value's UTF-8 bytes, all of them.
  for (const adapter of ['ｖｇａ', 'vgä', 'Vga\u0301', 'vga\u0001\u001b[2J']) {
    test(`the adapter ${JSON.stringify(adapter)} is refused as natively, the messages as natively`, async () => {
      const run = spawnSync(join(native, 'bin', 'fociplot'), { env: { ...process.env, BGI_ADAPTER: adapter }, stdio: ['ignore', 'pipe', 'pipe'], encoding: 'utf8' });
      assert.equal(run.status, 1);
      const page = await openPage(session, { program: 'fociplot', adapter }, ['ended: exit 1', 'ended', finished], 10000);
      assert.equal(await status(page), 'ended: exit 1');
      assert.equal(await page.$eval('#console', (element) => element.textContent), run.stderr + run.stdout);
      await page.close();
    });
  }

  test('a program whose code is missing from the site: said, and ended', async () => {
    const partial = mkdtempSync(join(tmpdir(), 'curveplots-site-'));
    cpSync(site, partial, { recursive: true });
    rmSync(join(partial, 'scanplot.wasm'));
    const own = await openBrowser(partial);
    try {
      const page = await openPage(own, { program: 'scanplot' }, ['ended: not loaded', 'ended: aborted', finished], 10000);
      assert.equal(await status(page), 'ended: not loaded');
      assert.match(await page.$eval('#console', (element) => element.textContent), /^cannot load scanplot\.wasm: .+\n$/);
    } finally {
      await own.close();
      rmSync(partial, { recursive: true, force: true });
    }
  });

  test('an adapter with a NUL in it is refused: no environment can hold it', async () => {
    const page = await openPage(session, { program: 'fociplot', adapter: 'vga\0junk' }, ['ended: bad setting', 'ended', finished], 10000);
    assert.equal(await status(page), 'ended: bad setting');
    assert.equal(await page.$eval('#console', (element) => element.textContent),
      "BGI_ADAPTER: 'vga\\x00junk' holds a NUL character, which no setting can\n");
    await page.close();
  });
});

test('the largest program code comes compressed, to under half its size, to a browser that accepts it', async () => {
  const size = (name) => statSync(join(site, name)).size;
  const largest = readdirSync(site).filter((name) => name.endsWith('.wasm')).sort((a, b) => size(b) - size(a))[0];
  const context = await session.browser.createBrowserContext();  // nothing kept: from the server
  const page = await context.newPage();
  const encodings = [];
  page.on('response', (response) => {
    if (new URL(response.url()).pathname === `/${largest}`) encodings.push(response.headers()['content-encoding']);
  });
  await page.goto(`${session.url}?pace=instant&program=${largest.replace(/\.wasm$/, '')}`);
  await waitForStatus(page, [finished]);
  const sizes = await page.evaluate((name) => {
    const entry = performance.getEntriesByType('resource').find((resource) => new URL(resource.name).pathname === `/${name}`);
    return { sent: entry.encodedBodySize, whole: entry.decodedBodySize };
  }, largest);
  assert.ok(['br', 'gzip'].includes(encodings[0]), `Content-Encoding ${encodings[0]}`);
  assert.equal(sizes.whole, size(largest));
  assert.ok(sizes.sent < sizes.whole / 2, `${largest}: ${sizes.sent} bytes sent of ${sizes.whole}`);
  await context.close();
});

// Another build of the page, made from this one: index.html, page.js and each program's
// script and code marked `mark` where the running page shows it, and the offline worker
// written anew by the build's own step. No compressed copies: they would hold this build.
function anotherBuild(folder, mark) {
  cpSync(site, folder, { recursive: true, filter: (path) => !/\.(br|gz)$/.test(path) });
  const edit = (name, change) => writeFileSync(join(folder, name), change(readFileSync(join(folder, name))));
  const section = Buffer.concat([Buffer.from([0, 6 + mark.length, 5]), Buffer.from(`build${mark}`)]);  // a custom section "build"
  edit('index.html', (text) => text.toString().replace('</head>', `<meta name="build" content="${mark}">\n</head>`));
  edit('page.js', (text) => `${text}\ndocument.documentElement.dataset.pageBuild = '${mark}';\n`);
  for (const program of programs) {
    edit(`${program}.js`, (text) => `${text}\ndocument.documentElement.dataset.scriptBuild = '${mark}';\n`);
    edit(`${program}.wasm`, (bytes) => Buffer.concat([bytes, section]));
  }
  const files = readdirSync(folder).filter((name) => name !== 'offline.js');
  const made = spawnSync('cmake', [`-DSITE=${folder}`, `-DFILES=${files.join(',')}`, `-DTEMPLATE=${join(source, 'web/offline.js.in')}`,
    `-DOUTPUT=${join(folder, 'offline.js')}`, '-P', join(source, 'web/offline.cmake')], { encoding: 'utf8' });
  assert.equal(made.status, 0, made.stderr);
}

// The build of each part of the running page: index.html, page.js, the program's script, its code.
function buildsOf(page) {
  return page.evaluate(async () => {
    const code = WebAssembly.Module.customSections(await window.programCode, 'build');
    return [document.querySelector('meta[name=build]')?.content, document.documentElement.dataset.pageBuild,
      document.documentElement.dataset.scriptBuild, code.length ? new TextDecoder().decode(code[0]) : undefined];
  });
}

async function visit(page, url) {
  await page.goto(url);
  assert.equal(await waitForStatus(page, [finished, 'ended', 'ended: not loaded', 'ended: aborted']), finished, url);
}

// Waits until the page's site is kept: its offline worker active, done with older stores.
function keptOffline(page) {
  return page.evaluate(async () => {
    const worker = (await navigator.serviceWorker.ready).active;
    if (worker.state !== 'activated') {
      await new Promise((done) => worker.addEventListener('statechange', () => worker.state === 'activated' && done()));
    }
  });
}

// Has the offline worker look for a new build; gives what became of the one it found:
// 'installed' (kept, waiting to take over) or 'redundant' (refused).
function lookForNewBuild(page) {
  return page.evaluate(async () => {
    const registration = await navigator.serviceWorker.ready;
    await registration.update();
    const worker = registration.installing ?? registration.waiting;
    if (!worker) return 'none found';
    if (worker.state === 'installing') await new Promise((done) => worker.addEventListener('statechange', done, { once: true }));
    return worker.state;
  });
}

describe('offline', () => {
  test('after one visit, every program on every adapter opens and finishes without a network', async () => {
    const own = await openBrowser(site);
    try {
      const page = await openPage(own, { program: 'fociplot' }, [finished]);
      await page.evaluate(() => navigator.serviceWorker.ready.then(() => undefined));
      await own.stopServing();
      await page.setOfflineMode(true);
      for (const program of programs) {
        for (const adapter of adapters) {
          await page.goto(`${own.url}?pace=instant&program=${program}&adapter=${adapter.name}`);
          assert.equal(await waitForStatus(page, [finished, 'ended', 'ended: not loaded']), finished, `${program} on ${adapter.name}`);
        }
      }
      await page.keyboard.press('x');
      assert.equal(await waitForStatus(page, ['ended']), 'ended');
    } finally {
      await own.close();
    }
  });

  test('two builds of the page on one host, under a/ and b/: each opens offline as it was built; another site\'s store stays', async () => {
    const host = mkdtempSync(join(tmpdir(), 'curveplots-host-'));
    anotherBuild(join(host, 'a'), 'a');
    anotherBuild(join(host, 'b'), 'b');
    const own = await openBrowser(host);
    try {
      const page = await own.browser.newPage();
      await visit(page, `${own.url}a/?pace=instant&program=fociplot`);
      await keptOffline(page);
      await page.evaluate(async () => (await caches.open('another-app-on-this-origin')).put('/other', new Response('kept')));
      await visit(page, `${own.url}b/?pace=instant&program=fociplot`);
      await keptOffline(page);
      await own.stopServing();
      await page.setOfflineMode(true);
      for (const build of ['a', 'b']) {
        await visit(page, `${own.url}${build}/?pace=instant&program=fociplot`);
        assert.deepEqual(await buildsOf(page), [build, build, build, build]);
      }
      assert.ok((await page.evaluate(() => caches.keys())).includes('another-app-on-this-origin'));
    } finally {
      await own.close();
      rmSync(host, { recursive: true, force: true });
    }
  });

  test('a new build kept while two pages of the site are open: both go on with the old one; once one is closed, the next page shows the new one', async () => {
    const host = mkdtempSync(join(tmpdir(), 'curveplots-host-'));
    const served = join(host, 'site');
    anotherBuild(served, 'a');
    const own = await openBrowser(host);
    try {
      const url = `${own.url}site/?pace=instant&program=fociplot`;
      const first = await own.browser.newPage();
      await visit(first, url);
      await keptOffline(first);
      const second = await own.browser.newPage();
      await visit(second, url);
      rmSync(served, { recursive: true });
      anotherBuild(served, 'b');
      assert.equal(await lookForNewBuild(first), 'installed');
      for (const page of [first, second, first]) {
        await visit(page, url);
        assert.deepEqual(await buildsOf(page), ['a', 'a', 'a', 'a'], 'with another page open');
      }
      await second.close();
      await visit(first, url);
      assert.deepEqual(await buildsOf(first), ['b', 'b', 'b', 'b'], 'alone');
    } finally {
      await own.close();
      rmSync(host, { recursive: true, force: true });
    }
  });

  // Build a is kept; the server then has build b, or a part of it. A page shows one build,
  // whole: b once b has been kept whole, a until then, online and offline.
  const updates = [
    { name: 'the new build whole', change: () => {}, found: 'installed', shown: 'b' },
    { name: 'every .wasm file of the new build missing', found: 'redundant', shown: 'a',
      change: (folder) => programs.forEach((program) => rmSync(join(folder, `${program}.wasm`))) },
    { name: 'the old build\'s .wasm files left beside the new build\'s others', found: 'redundant', shown: 'a',
      change: (folder, old) => programs.forEach((program) => cpSync(join(old, `${program}.wasm`), join(folder, `${program}.wasm`))) },
  ];
  for (const update of updates) {
    test(`an update, ${update.name}: every page shows build ${update.shown} whole, online and offline`, async () => {
      const host = mkdtempSync(join(tmpdir(), 'curveplots-host-'));
      const served = join(host, 'site');
      anotherBuild(served, 'a');
      const own = await openBrowser(host);
      try {
        const page = await own.browser.newPage();
        const url = `${own.url}site/?pace=instant&program=fociplot`;
        await visit(page, url);
        await keptOffline(page);
        const next = join(host, 'next');
        anotherBuild(next, 'b');
        update.change(next, served);
        rmSync(served, { recursive: true });
        renameSync(next, served);
        await visit(page, url);
        assert.deepEqual(await buildsOf(page), ['a', 'a', 'a', 'a'], 'the page as kept, while the new build is fetched');
        assert.equal(await lookForNewBuild(page), update.found);
        const shown = Array(4).fill(update.shown);
        await visit(page, url);
        assert.deepEqual(await buildsOf(page), shown, 'online');
        await own.stopServing();
        await page.setOfflineMode(true);
        await visit(page, url);
        assert.deepEqual(await buildsOf(page), shown, 'offline');
      } finally {
        await own.close();
        rmSync(host, { recursive: true, force: true });
      }
    });
  }
});

describe('speed', () => {
  // Native and browser runs in turn, all in this one test: the machine may be busy. Each page
  // in a browser context of its own, as on a first visit (no compiled code kept).
  test('fociplot: drawing in the browser against the native software path; navigation to finished', async (t) => {
    const runs = 9;
    const native = [];
    const browser = [];
    for (let run = 0; run < runs; ++run) {
      native.push(runNative(pictures, 'fociplot', 'vga').seconds);
      const context = await session.browser.createBrowserContext();
      const page = await openPage(session, { program: 'fociplot' }, [finished], 30000, context);
      browser.push(await page.$eval('#pixels', (canvas) => ({
        drawing: (canvas.dataset.finishedMs - canvas.dataset.openedMs) / 1000,
        finished: Number(canvas.dataset.finishedMs),  // from the navigation's start
      })));
      await context.close();
    }
    const sorted = (values) => [...values].sort((a, b) => a - b);
    const median = (values) => sorted(values)[values.length >> 1];
    const drawing = browser.map((run) => run.drawing);
    const ms = (seconds) => `${(1000 * seconds).toFixed(1)} ms`;
    t.diagnostic(`fociplot, first visits: ${ms(median(drawing))} drawing in the browser, ${ms(median(native))} native `
      + `(software path, whole headless run), median of ${runs} in turn: ${(median(drawing) / median(native)).toFixed(2)}x; `
      + `best of each ${ms(Math.min(...drawing))} and ${ms(Math.min(...native))}: ${(Math.min(...drawing) / Math.min(...native)).toFixed(2)}x`);
    const finishing = sorted(browser.map((run) => run.finished));
    t.diagnostic(`navigation to finished, a fresh browser context each: median ${median(finishing).toFixed(0)} ms `
      + `(${finishing.map((value) => value.toFixed(0)).join(', ')})`);
  });
});

describe('the pace', () => {
  const drawing = /^drawing (rows|columns) (\d+)%/;
  const statusMatches = (page, pattern, timeout = 30000) => page.waitForFunction(
    (source) => new RegExp(source).test(document.getElementById('status').textContent), { timeout, polling: 'raf' }, pattern.source);
  const percentOf = (text) => Number(drawing.exec(text)[2]);

  // The screen's points so far, as "x y" of the canvas, in the colour the trace names.
  async function plotted(page, colour) {
    const { width, rgba } = await canvasPixels(page);
    const found = new Set();
    for (let i = 0; i < rgba.length; i += 4) if (rgba.readUInt32BE(i) === colour) found.add(`${(i / 4) % width} ${Math.floor(i / 4 / width)}`);
    return found;
  }

  test('at 10s scanplot finishes in 10 s ± 10%, part-way its screen holds the first points of the trace, in order, and then the native picture', async (t) => {
    const page = await session.browser.newPage();
    await page.goto(`${session.url}?program=scanplot&pace=10s&trace=1`);
    await statusMatches(page, /^drawing (rows|columns) (4\d|5\d|6\d)%/);
    const partWay = await plotted(page, 0xAA00AAFF);
    assert.equal(await waitForStatus(page, [finished], 20000), finished);
    const took = await page.$eval('#pixels', (pixels) => Number(pixels.dataset.finishedMs) - Number(pixels.dataset.openedMs));
    t.diagnostic(`scanplot at 10s took ${(took / 1000).toFixed(2)} s in the page`);
    assert.ok(took >= 9000 && took <= 11000, `took ${took} ms`);
    const screen = await canvasPixels(page);
    const reference = runNative(pictures, 'scanplot', 'vga');
    assert.equal(firstDifference(screen, reference.picture), null);
    await page.keyboard.press('q');
    await waitForStatus(page, ['ended']);
    const trace = (await pageTrace(page)).text;
    assertSameLines(trace, reference.trace, 'the paced trace');
    // The points shown part-way are the trace's first ones: a prefix, neither empty nor whole.
    const order = points(trace).trim().split('\n').map((line) => line.split(' ').slice(4).join(' '));
    const prefix = order.findIndex((point) => !partWay.has(point));
    assert.ok(prefix > 0, 'points shown part-way');
    const first = new Set(order.slice(0, prefix));
    assert.deepEqual([...partWay].filter((point) => !first.has(point)), [], 'no point shown ahead of the ones before it');
    await page.close();
  });

  test('pause holds the drawing, step moves it on while paused, finish now ends it with the whole picture, run again starts again: by buttons and by keys', async () => {
    const page = await session.browser.newPage();
    await page.goto(`${session.url}?program=bandplot&pace=60s`);
    await statusMatches(page, drawing);
    await page.click('#pause');
    await statusMatches(page, / \(paused\)$/);
    const paused = await status(page);
    assert.equal(await page.$eval('#pause', (button) => button.textContent), 'resume');
    const held = await canvasPixels(page);
    await pause(pollMs);
    assert.equal(firstDifference(await canvasPixels(page), held), null, 'nothing drawn while paused');
    assert.equal(await status(page), paused);
    // The progress told is the work at the last point drawn: a few steps may pass before it moves.
    for (let i = 0; i < 200 && await status(page) === paused; ++i) await page.click('#step');
    await page.waitForFunction((before) => document.getElementById('status').textContent !== before, { polling: 'raf' }, paused);
    assert.ok(percentOf(await status(page)) > percentOf(paused), `${await status(page)} after ${paused}`);
    assert.match(await status(page), / \(paused\)$/);
    await page.keyboard.press('Pause');
    await statusMatches(page, /^drawing (rows|columns) \d+%$/);
    await page.keyboard.press('End');
    assert.equal(await waitForStatus(page, [finished], 10000), finished, 'the page\'s keys do not end the wait');
    assert.equal(firstDifference(await canvasPixels(page), runNative(pictures, 'bandplot', 'vga').picture), null);
    await page.click('#again');
    await statusMatches(page, drawing);
    await page.click('#finish');
    assert.equal(await waitForStatus(page, [finished], 10000), finished);
    await page.close();
  });

  test('the pace is chosen in the page and kept in the address; the caption says what is drawn', async () => {
    const page = await session.browser.newPage();
    await page.goto(`${session.url}?program=bandplot&pace=60s`);
    await statusMatches(page, drawing);
    assert.equal(await page.$eval('#pace', (choice) => choice.value), '60s');
    assert.match(await page.$eval('#caption', (caption) => caption.textContent), /^bandplot: the grid points .* by a band of grid points/);
    await Promise.all([page.waitForNavigation(), page.select('#pace', 'instant')]);
    assert.equal(new URL(page.url()).searchParams.get('pace'), 'instant');
    assert.equal(new URL(page.url()).searchParams.get('program'), 'bandplot');
    assert.equal(await waitForStatus(page, [finished]), finished);
    const adapterLink = await page.$eval('#adapters a', (a) => new URL(a.href).searchParams.get('pace'));
    assert.equal(adapterLink, 'instant', 'the other links keep the pace');
    await page.close();
  });
});

describe('the three side by side', () => {
  const viewports = {
    'a laptop': { width: 1536, height: 730, deviceScaleFactor: 1.25 },
    'a phone': { width: 393, height: 851, deviceScaleFactor: 2.75, isMobile: true, hasTouch: true },
  };
  const framesState = (page) => page.$$eval('#all iframe', (frames) => frames.map((frame) => {
    const box = frame.getBoundingClientRect();
    return { status: frame.contentDocument.getElementById('status').textContent,
      caption: frame.contentDocument.getElementById('caption').textContent,
      left: box.left, right: box.right, top: box.top, bottom: box.bottom };
  }));

  for (const [name, viewport] of Object.entries(viewports)) {
    test(`on ${name}, ?program=all shows the three screens under their captions, at one pace, all finished, within the page`, async () => {
      const page = await session.browser.newPage();
      await page.setViewport(viewport);
      await page.goto(`${session.url}?program=all&pace=2s`);
      assert.equal(await waitForStatus(page, ['finished: all three'], 30000), 'finished: all three');
      const frames = await framesState(page);
      assert.deepEqual(frames.map((frame) => frame.caption.split(':')[0]), ['bandplot', 'scanplot', 'fociplot']);
      assert.ok(frames.every((frame) => /^finished/.test(frame.status)), JSON.stringify(frames));
      assert.ok(frames.every((frame) => frame.left >= 0 && frame.right <= viewport.width + 0.5 && frame.bottom <= viewport.height + 0.5), JSON.stringify(frames));
      const oneRow = frames.every((frame, i) => i === 0 || (frame.top === frames[0].top && frame.left >= frames[i - 1].right));
      const oneColumn = frames.every((frame, i) => i === 0 || frame.top >= frames[i - 1].bottom);
      assert.ok(viewport.isMobile ? oneColumn : oneRow, JSON.stringify(frames));
      await page.close();
    });
  }

  test('pause, step and finish now act on all three', async () => {
    const page = await session.browser.newPage();
    await page.goto(`${session.url}?program=all&pace=60s`);
    await page.waitForFunction(() => /^drawing rows/.test(document.getElementById('status').textContent) && !document.getElementById('pause').disabled, { polling: 'raf' });
    await page.click('#pause');
    await page.waitForFunction(() => [...document.querySelectorAll('#all iframe')]
      .every((frame) => / \(paused\)$/.test(frame.contentDocument.getElementById('status').textContent)), { polling: 'raf' });
    await page.click('#step');
    await page.keyboard.press('End');
    assert.equal(await waitForStatus(page, ['finished: all three'], 10000), 'finished: all three');
    await page.close();
  });
});
