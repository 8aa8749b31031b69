// The page in a real browser against the native programs: the same pixels, the same trace,
// the same key handling and the same errors.
//   CURVEPLOTS_SITE    the built page (build/web/site)
//   CURVEPLOTS_NATIVE  the native programs' build (build/ci-software), software path
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { dirname, join, resolve } from 'node:path';
import { after, before, describe, test } from 'node:test';
import { fileURLToPath } from 'node:url';

import { canvasPixels, openBrowser, openPage, status, waitForStatus } from './browser.mjs';
import { readPng } from './png.mjs';

const source = resolve(dirname(fileURLToPath(import.meta.url)), '../..');
const site = process.env.CURVEPLOTS_SITE ?? join(source, 'build/web/site');
const native = process.env.CURVEPLOTS_NATIVE ?? join(source, 'build/ci-software');

const programs = ['bandplot', 'scanplot', 'fociplot'];
const adapters = [
  { name: 'vga', width: 640, height: 480, xAspect: 10000, yAspect: 10000 },
  { name: 'ega', width: 640, height: 350, xAspect: 7750, yAspect: 10000 },
  { name: 'ibm8514', width: 1024, height: 768, xAspect: 10000, yAspect: 10000 },
];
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
        assert.equal(await waitForStatus(page, ['ended'], 5000), 'ended');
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
    assert.equal(await waitForStatus(page, ['ended'], 5000), 'ended');
    await page.close();
  });

  test('a key pressed while drawing is kept and ends the wait at once', async () => {
    // Drawing takes a fraction of a second, too short to press a key from here in time: the
    // page itself presses one the moment the status says it draws.
    const page = await session.browser.newPage();
    await page.evaluateOnNewDocument(() => {
      window.statusLog = [];
      document.addEventListener('DOMContentLoaded', () => {
        const element = document.getElementById('status');
        new MutationObserver(() => {
          window.statusLog.push([element.textContent, performance.now()]);
          if (element.textContent === 'drawing') window.dispatchEvent(new KeyboardEvent('keydown', { key: 'q' }));
        }).observe(element, { childList: true, characterData: true, subtree: true });
      });
    });
    await page.goto(`${session.url}?program=fociplot`);
    await waitForStatus(page, ['ended'], 30000);
    const log = await page.evaluate(() => window.statusLog);
    assert.deepEqual(log.map(([text]) => text), ['drawing', finished, 'ended']);
    const drew = log[1][1] - log[0][1];
    const waited = log[2][1] - log[1][1];
    assert.ok(drew > 20, `drawing took ${drew.toFixed(0)} ms: too short for the key to come while drawing`);
    assert.ok(waited < 100, `the wait took ${waited.toFixed(0)} ms with a key already pressed`);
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
});

test('without trace=1 the page offers no trace', async () => {
  const page = await openPage(session, { program: 'bandplot' }, [finished]);
  await page.keyboard.press('x');
  await waitForStatus(page, ['ended'], 5000);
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
      console: "unknown program 'plotplot' (known: bandplot, scanplot, fociplot)\n",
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
});

describe('speed', () => {
  // The best of a few runs on each side, all in this one test: the machine may be busy.
  test('fociplot: drawing in the browser against the native software path; page load to first frame', async (t) => {
    const native = Math.min(...[1, 2, 3].map(() => runNative(pictures, 'fociplot', 'vga').seconds));
    const browser = [];
    for (const run of [1, 2]) {
      const page = await openPage(session, { program: 'fociplot' }, [finished]);
      browser.push(await page.$eval('#screen', (canvas) => ({
        drawing: (canvas.dataset.finishedMs - canvas.dataset.openedMs) / 1000,
        firstFrame: Number(canvas.dataset.firstFrameMs),
      })));
      await page.close();
    }
    const drawing = Math.min(...browser.map((run) => run.drawing));
    t.diagnostic(`fociplot: ${drawing.toFixed(2)} s drawing in the browser, ${native.toFixed(2)} s native `
      + `(software path, whole headless run): ${(drawing / native).toFixed(2)}x`);
    t.diagnostic(`page load to first frame: ${browser.map((run) => `${run.firstFrame.toFixed(0)} ms`).join(', ')}`);
  });
});
