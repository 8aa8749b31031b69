// The page in a real browser against the native programs: the same pixels, the same trace,
// the same key handling and the same errors.
//   CURVEPLOTS_SITE    the built page (build/web/site)
//   CURVEPLOTS_NATIVE  the native programs' build (build/ci-software), software path
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import { cpSync, mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { dirname, join, resolve } from 'node:path';
import { after, before, describe, test } from 'node:test';
import { fileURLToPath } from 'node:url';

import { canvasPixels, openBrowser, openPage, status, waitForStatus } from './browser.mjs';
import { readPng } from '../png.mjs';

const source = resolve(dirname(fileURLToPath(import.meta.url)), '../..');
const site = process.env.CURVEPLOTS_SITE ?? join(source, 'build/web/site');
const native = process.env.CURVEPLOTS_NATIVE ?? join(source, 'build/ci-software');

// The programs as the native build has them.
const programs = readFileSync(join(native, 'programs.txt'), 'utf8').trim().split('\n');
// The adapters as the build has them, each with its screen's size.
const adapters = JSON.parse(readFileSync(join(source, 'platform/adapters.json'), 'utf8')).map(
  ({ name, maxX, maxY, xAspect, yAspect }) => ({ name, width: maxX + 1, height: maxY + 1, xAspect, yAspect }));
const finished = 'finished: press any key';
const pollMs = 300;  // several of the program's key polls

const pause = (ms) => new Promise((done) => setTimeout(done, ms));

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
async function sendWhileDrawing(page, program, event) {
  await page.emulateCPUThrottling(6);
  await page.evaluateOnNewDocument((name) => {
    window.statusLog = [];
    document.addEventListener('DOMContentLoaded', () => {
      const element = document.getElementById('status');
      new MutationObserver(() => {
        window.statusLog.push(element.textContent);
        if (element.textContent !== 'drawing' || window.sentMs) return;
        window.sentMs = performance.now();
        const target = name === 'keydown' ? window : document.getElementById('screen');
        target.dispatchEvent(name === 'keydown' ? new KeyboardEvent('keydown', { key: 'q' }) : new MouseEvent('click', { bubbles: true }));
      }).observe(element, { childList: true, characterData: true, subtree: true });
    });
  }, event);
  await page.goto(`${session.url}?program=${program}`);
}

async function timesOf(page) {
  return page.evaluate(() => ({
    log: window.statusLog,
    sent: window.sentMs,
    finished: Number(document.getElementById('screen').dataset.finishedMs),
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
    await page.goto(`${session.url}?${new URLSearchParams(query)}`);
    return page;
  }

  test('on a touch screen the status says how to end, a tap on the screen ends the wait, and every link is 44 pixels tall', async () => {
    const page = await touchPage({ program: 'scanplot', trace: '1' });
    assert.equal(await waitForStatus(page, [tapToEnd]), tapToEnd);
    const heights = await page.$$eval('header a:not([hidden])', (links) => links.map((a) => a.getBoundingClientRect().height));
    assert.equal(heights.length, 6);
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

  test('an icon and a web app manifest whose icons are fociplot\'s picture reduced, in its colours', async () => {
    const page = await openPage(session, { program: 'bandplot' }, [finished]);
    const found = await page.evaluate(async () => {
      async function image(href) {
        const bitmap = await createImageBitmap(await (await fetch(href)).blob());
        const canvas = new OffscreenCanvas(bitmap.width, bitmap.height);
        const context = canvas.getContext('2d');
        context.drawImage(bitmap, 0, 0);
        const data = context.getImageData(0, 0, bitmap.width, bitmap.height).data;
        const colours = new Set();
        for (let i = 0; i < data.length; i += 4) colours.add((((data[i] << 24) | (data[i + 1] << 16) | (data[i + 2] << 8) | data[i + 3]) >>> 0).toString(16));
        return { size: `${bitmap.width}x${bitmap.height}`, colours: [...colours] };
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
    const picture = readPng(join(source, 'docs/fociplot.png'));
    const pictureColours = new Set();
    for (let i = 0; i < picture.rgba.length; i += 4) pictureColours.add(picture.rgba.readUInt32BE(i).toString(16));
    for (const icon of found.icons) {
      assert.equal(icon.size, icon.sizes);
      assert.deepEqual(icon.colours.filter((colour) => !pictureColours.has(colour)), [], `${icon.sizes}: colours not in the picture`);
      assert.ok(icon.colours.length >= 3, `${icon.sizes}: the background, the frame and the curve, got ${icon.colours}`);
    }
    await page.close();
  });
});

describe('the screen in the page', () => {
  for (const adapter of adapters) {
    test(`${adapter.name}: a whole scale, nearest-neighbour, in the adapter's pixel proportions`, async () => {
      const page = await session.browser.newPage();
      await page.setViewport({ width: 2200, height: 1700 });
      await page.goto(`${session.url}?program=bandplot&adapter=${adapter.name}`);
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
    test(`at a device pixel ratio of ${density}: a whole scale in device pixels, the largest that fits`, async () => {
      const page = await session.browser.newPage();
      await page.setViewport({ width: 1500, height: 1100, deviceScaleFactor: density });
      for (const adapter of adapters) {
        await page.goto(`${session.url}?program=scanplot&adapter=${adapter.name}`);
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
          await page.goto(`${own.url}?program=${program}&adapter=${adapter.name}`);
          assert.equal(await waitForStatus(page, [finished, 'ended', 'ended: not loaded']), finished, `${program} on ${adapter.name}`);
        }
      }
      await page.keyboard.press('x');
      assert.equal(await waitForStatus(page, ['ended']), 'ended');
    } finally {
      await own.close();
    }
  });
});

describe('speed', () => {
  // The best of a few runs on each side, all in this one test: the machine may be busy. Each
  // page in a browser context of its own, as on a first visit (no compiled code kept).
  test('fociplot: drawing in the browser against the native software path; navigation to finished', async (t) => {
    const runs = 5;
    const native = Math.min(...Array.from({ length: runs }, () => runNative(pictures, 'fociplot', 'vga').seconds));
    const browser = [];
    for (let run = 0; run < runs; ++run) {
      const context = await session.browser.createBrowserContext();
      const page = await openPage(session, { program: 'fociplot' }, [finished], 30000, context);
      browser.push(await page.$eval('#screen', (canvas) => ({
        drawing: (canvas.dataset.finishedMs - canvas.dataset.openedMs) / 1000,
        finished: Number(canvas.dataset.finishedMs),  // from the navigation's start
      })));
      await context.close();
    }
    const drawing = Math.min(...browser.map((run) => run.drawing));
    const finishing = browser.map((run) => run.finished).sort((a, b) => a - b);
    t.diagnostic(`fociplot: ${(1000 * drawing).toFixed(1)} ms drawing in the browser, ${(1000 * native).toFixed(1)} ms native `
      + `(software path, whole headless run), best of ${runs} each: ${(drawing / native).toFixed(2)}x`);
    t.diagnostic(`navigation to finished, a fresh browser context each: median ${finishing[runs >> 1].toFixed(0)} ms `
      + `(${finishing.map((ms) => ms.toFixed(0)).join(', ')})`);
  });
});
