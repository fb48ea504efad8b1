// Drives the web build in headless chromium over the DevTools protocol (no package needed: node's own
// WebSocket and fetch) and checks that:
//   - the scripts of tests/cross print, run in the page, the same dumps byte for byte as the native runner,
//     and index.html?script=FILE prints them to the console;
//   - the welcome screen drawn through WebGL matches the native screenshot within filtering rounding;
//   - the game itself starts in the page, draws its first frame with bars beside it and takes a click;
//   - a value saved in one page load is there after a reload, and a second tab on the store is refused.
// Usage: node --experimental-websocket page_test.mjs WEB_DIR CHROMIUM NATIVE_RUNNER CROSS_SCRIPTS WORK_DIR
// Exit status 0 when all pass, 1 on a failure.
import {spawn, spawnSync} from 'node:child_process';
import fs from 'node:fs';
import http from 'node:http';
import path from 'node:path';

const [webDir, chromium, nativeRunner, crossScripts, workDir] =
    process.argv.slice(2).map((arg, i) => (i === 1 ? arg : path.resolve(arg)));
const TIMEOUT_MS = 20000;
const failures = [];

function fail(what) {
  failures.push(what);
  console.log('FAIL ' + what);
}

// ---- a static server for the page ------------------------------------------------------------------------
const TYPES = {'.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm',
               '.data': 'application/octet-stream', '.txt': 'text/plain'};
function serve(root) {
  const server = http.createServer((request, response) => {
    const name = decodeURIComponent(new URL(request.url, 'http://x').pathname);
    if (name === '/lock-probe') { // an empty page of the origin, to ask about its locks
      response.writeHead(200, {'Content-Type': 'text/html'});
      response.end('<!doctype html><title>probe</title>');
      return;
    }
    const crossFile = name.startsWith('/cross/') && path.join(crossScripts, path.basename(name));
    const file = crossFile || path.join(root, path.normalize(name === '/' ? '/index.html' : name));
    if ((!crossFile && !file.startsWith(root + path.sep)) || !fs.existsSync(file) || !fs.statSync(file).isFile()) {
      response.writeHead(404);
      response.end();
      return;
    }
    response.writeHead(200, {'Content-Type': TYPES[path.extname(file)] || 'application/octet-stream'});
    fs.createReadStream(file).pipe(response);
  });
  return new Promise((resolve) => server.listen(0, '127.0.0.1', () => resolve(server)));
}

// ---- chromium and its DevTools protocol ------------------------------------------------------------------
async function startChromium(profile) {
  const flags = ['--headless', '--disable-gpu', '--disable-quic', '--no-first-run',
                 '--disable-background-networking', '--disable-component-update', '--disable-sync',
                 '--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--remote-debugging-port=0',
                 '--user-data-dir=' + profile, '--window-size=960,640', 'about:blank'];
  if (process.getuid?.() === 0) {
    flags.unshift('--no-sandbox'); // chromium refuses to start as root without it
  }
  const child = spawn(chromium, flags, {stdio: ['ignore', 'ignore', 'pipe']});
  let stderr = '';
  child.stderr.on('data', (chunk) => {
    stderr += chunk;
  });
  const portFile = path.join(profile, 'DevToolsActivePort');
  for (let waited = 0; !fs.existsSync(portFile) || fs.readFileSync(portFile, 'utf8').split('\n').length < 2;
       waited += 50) {
    if (waited > TIMEOUT_MS || child.exitCode !== null) {
      child.kill();
      throw new Error('chromium did not start:\n' + stderr.slice(-2000));
    }
    await new Promise((resolve) => setTimeout(resolve, 50));
  }
  const [port, browserPath] = fs.readFileSync(portFile, 'utf8').split('\n');
  const socket = new WebSocket('ws://127.0.0.1:' + port + browserPath);
  await new Promise((resolve, reject) => {
    socket.onopen = resolve;
    socket.onerror = () => reject(new Error('no DevTools connection'));
  });
  let nextId = 1;
  const pending = new Map();
  const listeners = [];
  socket.onmessage = (event) => {
    const message = JSON.parse(event.data);
    if (message.id && pending.has(message.id)) {
      const {resolve, reject} = pending.get(message.id);
      pending.delete(message.id);
      if (message.error) {
        reject(new Error(JSON.stringify(message.error)));
      } else {
        resolve(message.result);
      }
    } else if (message.method) {
      listeners.forEach((listener) => listener(message));
    }
  };
  const send = (method, params = {}, sessionId = undefined) => new Promise((resolve, reject) => {
    const id = nextId++;
    pending.set(id, {resolve, reject});
    socket.send(JSON.stringify({id, method, params, sessionId}));
  });
  return {child, socket, send, listeners};
}

// A tab, attached as a flat session: navigate, evaluate, screenshot.
async function openTab(browser, url, waitForLock = true, width = 960) {
  const {targetId} = await browser.send('Target.createTarget', {url: 'about:blank'});
  const {sessionId} = await browser.send('Target.attachToTarget', {targetId, flatten: true});
  const send = (method, params = {}) => browser.send(method, params, sessionId);
  const console = [];
  browser.listeners.push((message) => {
    if (message.sessionId === sessionId && message.method === 'Runtime.consoleAPICalled') {
      console.push(message.params.args.map((arg) => arg.value).join(' '));
    }
    if (message.sessionId === sessionId && message.method === 'Runtime.exceptionThrown') {
      console.push('exception: ' + JSON.stringify(message.params.exceptionDetails).slice(0, 500));
    }
  });
  await send('Runtime.enable');
  await send('Page.enable');
  await send('Emulation.setDeviceMetricsOverride', {width, height: 640, deviceScaleFactor: 1, mobile: false});
  const tab = {
    console,
    send,
    async evaluate(expression) {
      const result = await send('Runtime.evaluate', {expression, awaitPromise: true, returnByValue: true,
                                                     timeout: TIMEOUT_MS});
      if (result.exceptionDetails) {
        throw new Error('in the page: ' + JSON.stringify(result.exceptionDetails).slice(0, 800));
      }
      return result.result.value;
    },
    async navigate(address) {
      await send('Page.navigate', {url: address});
      await tab.waitFor('document.readyState === "complete" && window.gemwall !== undefined');
    },
    async waitFor(condition) {
      const started = Date.now();
      while (!(await tab.evaluate('Promise.resolve(' + condition + ').then((value) => !!value)'))) {
        if (Date.now() - started > TIMEOUT_MS) {
          throw new Error('timed out waiting for ' + condition + '\n' + console.join('\n'));
        }
        await new Promise((resolve) => setTimeout(resolve, 50));
      }
    },
    close: () => browser.send('Target.closeTarget', {targetId}),
  };
  if (waitForLock) {
    // A tab closed a moment ago may still hold the store's lock: wait until no page of the origin holds it.
    await send('Page.navigate', {url: new URL('/lock-probe', url).href});
    await tab.waitFor('document.readyState === "complete"');
    await tab.waitFor('navigator.locks.query().then((state) => state.held.length === 0)');
  }
  await tab.navigate(url);
  return tab;
}

// ---- the checks ------------------------------------------------------------------------------------------
function nativeRun(scriptFile, extra = []) {
  const run = spawnSync(nativeRunner, ['--headless', '--script', scriptFile, ...extra],
                        {cwd: workDir, encoding: 'latin1', maxBuffer: 1 << 28});
  if (run.status !== 0) {
    throw new Error(nativeRunner + ' ' + scriptFile + ': exit status ' + run.status + '\n' + run.stderr);
  }
  return run.stdout;
}

async function runInPage(tab, text, name, storePath = '') {
  return tab.evaluate('gemwall.ready.then(() => gemwall.runScript(' + JSON.stringify(text) + ', ' +
                      JSON.stringify(name) + ', ' + JSON.stringify(storePath) + '))');
}

function firstDifference(a, b) {
  const linesA = a.split('\n');
  const linesB = b.split('\n');
  for (let i = 0; i < Math.max(linesA.length, linesB.length); ++i) {
    if (linesA[i] !== linesB[i]) {
      const x = linesA[i] || '';
      const y = linesB[i] || '';
      let c = 0;
      while (c < x.length && x[c] === y[c]) {
        ++c;
      }
      return 'dump ' + (i + 1) + ', character ' + c + ':\n  web:    ...' + x.slice(Math.max(0, c - 80), c + 80) +
             '\n  native: ...' + y.slice(Math.max(0, c - 80), c + 80);
    }
  }
  return 'no difference';
}

// index.html?script=FILE: the page fetches the script, runs it and prints its dumps to the console.
async function checkScriptAddress(browser, base) {
  const scriptFile = path.join(crossScripts, 'board.txt');
  const store = path.join(workDir, 'native-address.db');
  fs.rmSync(store, {force: true});
  const native = nativeRun(scriptFile, ['--store', store]);
  const tab = await openTab(browser, base + '/index.html?script=/cross/board.txt');
  await tab.waitFor('gemwall.result !== null');
  const result = await tab.evaluate('gemwall.result');
  const printed = tab.console.filter((line) => line.startsWith('{')).join('\n') + '\n';
  if (result.status !== 0 || result.output !== native || printed !== native) {
    fail('?script=: status ' + result.status + '; ' + firstDifference(printed, native) + '\n' + result.errors);
  } else {
    console.log('ok ?script=: the console shows the native dumps');
  }
  await tab.close();
}

async function checkCrossDumps(tab) {
  for (const file of fs.readdirSync(crossScripts).filter((name) => name.endsWith('.txt')).sort()) {
    const scriptFile = path.join(crossScripts, file);
    const store = path.join(workDir, 'native-' + file + '.db');
    fs.rmSync(store, {force: true});
    const native = nativeRun(scriptFile, ['--store', store]);
    const text = fs.readFileSync(scriptFile, 'latin1');
    const web = await runInPage(tab, text, file, '/tmp/cross-' + file + '.db');
    fs.writeFileSync(path.join(workDir, 'web-' + file + '.jsonl'), web.output, 'latin1');
    if (web.status !== 0) {
      fail('cross ' + file + ': exit status ' + web.status + ' in the page\n' + web.errors);
    } else if (web.output !== native) {
      fail('cross ' + file + ': the page\'s dumps differ from the native runner\'s at ' +
           firstDifference(web.output, native));
    } else {
      console.log('ok cross ' + file + ': ' + (native.split('\n').length - 1) + ' dumps equal');
    }
  }
}

const WELCOME = 'clock 1767225600\nlaunch\nwait 2\nscreenshot SHOT\n';

async function checkWelcomePicture(tab) {
  const nativeShot = path.join(workDir, 'welcome-native.png');
  fs.rmSync(nativeShot, {force: true});
  const scriptFile = path.join(workDir, 'welcome.txt');
  fs.writeFileSync(scriptFile, WELCOME.replace('SHOT', nativeShot));
  nativeRun(scriptFile);
  const web = await runInPage(tab, WELCOME.replace('SHOT', '/tmp/welcome.png'), 'welcome');
  if (web.status !== 0) {
    fail('welcome: exit status ' + web.status + ' in the page\n' + web.errors);
    return;
  }
  const nativeBase64 = fs.readFileSync(nativeShot).toString('base64');
  // Both pictures decoded by the browser; per channel differences counted.
  const stats = await tab.evaluate(`(async () => {
    const decode = async (bytes) => {
      const bitmap = await createImageBitmap(new Blob([bytes], {type: 'image/png'}));
      const canvas = new OffscreenCanvas(bitmap.width, bitmap.height);
      const context = canvas.getContext('2d');
      context.drawImage(bitmap, 0, 0);
      return context.getImageData(0, 0, bitmap.width, bitmap.height);
    };
    const web = await decode(gemwall.readFile('/tmp/welcome.png'));
    const native = await decode(Uint8Array.from(atob(${JSON.stringify(nativeBase64)}), (c) => c.charCodeAt(0)));
    if (web.width !== native.width || web.height !== native.height) {
      return {size: [web.width, web.height, native.width, native.height]};
    }
    let worst = 0, over = 0, sum = 0, colours = new Set();
    for (let i = 0; i < web.data.length; i += 4) {
      let pixelWorst = 0;
      for (let c = 0; c < 3; ++c) {
        const d = Math.abs(web.data[i + c] - native.data[i + c]);
        pixelWorst = Math.max(pixelWorst, d);
        sum += d;
      }
      worst = Math.max(worst, pixelWorst);
      if (pixelWorst > 8) ++over;
      if (colours.size < 64) colours.add(web.data[i] * 65536 + web.data[i + 1] * 256 + web.data[i + 2]);
    }
    return {worst, over, mean: sum / (web.width * web.height * 3), pixels: web.width * web.height,
            colours: colours.size};
  })()`);
  if (stats.size) {
    fail('welcome: the page\'s picture is ' + stats.size.slice(0, 2).join('x') + ', the native one ' +
         stats.size.slice(2).join('x'));
  } else if (stats.colours < 8) {
    fail('welcome: the page drew a nearly blank picture (' + stats.colours + ' colours)');
  } else if (stats.over > stats.pixels / 200 || stats.mean > 1) {
    fail('welcome: the page\'s picture differs from the native one: ' + JSON.stringify(stats));
  } else {
    console.log('ok welcome picture: ' + JSON.stringify(stats));
  }
}

// Decodes screenshots (base64 PNG) in the page and measures them: the brightest channel of the bars left and
// right of a picture `width` wide, and the mean difference of two shots over the picture.
async function measureShots(tab, shots, width) {
  return tab.evaluate(`(async () => {
    const decode = async (base64) => {
      const bytes = Uint8Array.from(atob(base64), (c) => c.charCodeAt(0));
      const bitmap = await createImageBitmap(new Blob([bytes], {type: 'image/png'}));
      const canvas = new OffscreenCanvas(bitmap.width, bitmap.height);
      const context = canvas.getContext('2d');
      context.drawImage(bitmap, 0, 0);
      return context.getImageData(0, 0, bitmap.width, bitmap.height);
    };
    const shots = await Promise.all(${JSON.stringify(shots)}.map(decode));
    const [first, second] = shots;
    const bar = (first.width - ${width}) / 2;
    let barMax = 0, difference = 0;
    for (let y = 0; y < first.height; ++y) {
      for (let x = 0; x < first.width; ++x) {
        const i = (y * first.width + x) * 4;
        if (x < bar || x >= first.width - bar) {
          barMax = Math.max(barMax, first.data[i], first.data[i + 1], first.data[i + 2]);
        } else if (second) {
          for (let c = 0; c < 3; ++c) difference += Math.abs(first.data[i + c] - second.data[i + c]);
        }
      }
    }
    return {barMax, difference: difference / (${width} * first.height * 3), width: first.width};
  })()`);
}

// Screenshots of the page until one, held against `reference`, passes `done` (or the time runs out).
async function shotUntil(tab, reference, done) {
  const started = Date.now();
  for (;;) {
    const shot = (await tab.send('Page.captureScreenshot', {format: 'png'})).data;
    const stats = await measureShots(tab, [reference, shot], 960);
    if (done(stats) || Date.now() - started > TIMEOUT_MS) {
      return {shot, stats};
    }
  }
}

// Waits until two screenshots in a row hardly differ: a screen change has finished its cross-fade (input
// during the fade goes to the fade, not to the new screen).
async function settle(tab, from) {
  for (let previous = from, started = Date.now(); Date.now() - started < TIMEOUT_MS;) {
    const {shot, stats} = await shotUntil(tab, previous, () => true);
    if (stats.difference < 1) {
      return;
    }
    previous = shot;
  }
}

// The game from launch in a window wider than 3:2: it draws its first frame with bars at the sides, and a
// click on "Play" (a touch through the bars' offset) leaves the welcome screen.
async function checkGame(browser, base) {
  const tab = await openTab(browser, base + '/index.html', true, 1200);
  await tab.waitFor('gemwall.firstFrameMs !== null');
  const ms = await tab.evaluate('gemwall.firstFrameMs');
  const before = (await tab.send('Page.captureScreenshot', {format: 'png'})).data;
  fs.writeFileSync(path.join(workDir, 'game-first-frame.png'), Buffer.from(before, 'base64'));
  const framed = await measureShots(tab, [before], 960);
  if (framed.width !== 1200 || framed.barMax > 0) {
    fail('game: no black bars beside the 3:2 picture in a 1200 x 640 page: ' + JSON.stringify(framed));
  } else {
    console.log('ok game: first frame drawn ' + Math.round(ms) + ' ms after navigation, with bars');
  }
  // "Play" is at (480, 340) of the picture, which starts 120 page pixels from the left.
  for (const type of ['mousePressed', 'mouseReleased']) {
    await tab.send('Input.dispatchMouseEvent', {type, x: 600, y: 340, button: 'left', clickCount: 1});
  }
  const {shot: after, stats: changed} = await shotUntil(tab, before, (stats) => stats.difference >= 20);
  fs.writeFileSync(path.join(workDir, 'game-after-play.png'), Buffer.from(after, 'base64'));
  if (changed.difference < 20) {
    fail('game: a click on "Play" did not change the screen: ' + JSON.stringify(changed));
  } else {
    console.log('ok game: a click on "Play" leaves the welcome screen');
  }
  // The click started the sound, and the music sounds.
  const playing = await tab.evaluate('gemwall.sound()');
  if (playing.state !== 'running' || !playing.musicSounding) {
    fail('game: no music after the first click: ' + JSON.stringify(playing));
  } else {
    console.log('ok game: the first click starts the sound: ' + JSON.stringify(playing));
  }
  // Backspace is the back key: back at the welcome screen (which moves a little by itself meanwhile). A key
  // pressed while the screens still cross-fade goes to the fade, so first the theme screen settles.
  await settle(tab, after);
  await tab.send('Input.dispatchKeyEvent', {type: 'rawKeyDown', key: 'Backspace', code: 'Backspace',
                                            windowsVirtualKeyCode: 8});
  await tab.send('Input.dispatchKeyEvent', {type: 'keyUp', key: 'Backspace', code: 'Backspace',
                                            windowsVirtualKeyCode: 8});
  const {shot: back, stats: returned} = await shotUntil(tab, before, (stats) => stats.difference <= 8);
  fs.writeFileSync(path.join(workDir, 'game-back.png'), Buffer.from(back, 'base64'));
  if (returned.difference > 8) {
    fail('game: Backspace did not go back to the welcome screen: ' + JSON.stringify(returned));
  } else {
    console.log('ok game: Backspace goes back (' + changed.difference.toFixed(1) + ' on the theme screen, ' +
                returned.difference.toFixed(1) + ' back)');
  }
  // A finger is a touch too: a tap on "Play" leaves the welcome screen again.
  await settle(tab, back);
  for (const type of ['touchStart', 'touchEnd']) {
    await tab.send('Input.dispatchTouchEvent', {type, touchPoints: type === 'touchEnd' ? [] : [{x: 600, y: 340}]});
  }
  const {stats: tapped} = await shotUntil(tab, before, (stats) => stats.difference >= 20);
  if (tapped.difference < 20) {
    fail('game: a tap on "Play" did not change the screen: ' + JSON.stringify(tapped));
  } else {
    console.log('ok game: a tap on "Play" leaves the welcome screen');
  }
  // A hidden tab is the background: the game pauses its music and the page's sound stops; shown again, both
  // come back. (Headless tabs are never hidden: the page is told so as a browser tells it.)
  const setHidden = (hidden) => tab.evaluate(`(() => {
    Object.defineProperty(document, 'hidden', {configurable: true, get: () => ${hidden}});
    document.dispatchEvent(new Event('visibilitychange'));
  })()`);
  const quiet = '(gemwall.sound().state !== "running" && !gemwall.sound().musicSounding)';
  await setHidden(true);
  await tab.waitFor(quiet).catch(() => {});
  const hiddenSound = await tab.evaluate('gemwall.sound()');
  await setHidden(false);
  await tab.waitFor('gemwall.sound().state === "running" && gemwall.sound().musicSounding').catch(() => {});
  const shownSound = await tab.evaluate('gemwall.sound()');
  if (hiddenSound.musicSounding || hiddenSound.state === 'running' || !shownSound.musicSounding ||
      shownSound.state !== 'running') {
    fail('game: hidden ' + JSON.stringify(hiddenSound) + ', shown again ' + JSON.stringify(shownSound));
  } else {
    console.log('ok game: a hidden tab pauses the music, which comes back with the tab');
  }
  const errors = tab.console.filter((line) => /exception|error/i.test(line));
  if (errors.length) {
    fail('game: the page reported errors:\n' + errors.join('\n'));
  }
  await tab.close();
}

async function checkStore(browser, base) {
  // Saved through the store in one page load (the runner's store is the page's persistent one) ...
  const tab = await openTab(browser, base + '/index.html?runner');
  const saved = await runInPage(tab, 'kv int user_gold 4321\nlaunch\nwait 1\n', 'save', '/store/store.db');
  await tab.evaluate('gemwall.storeSynced()');
  if (saved.status !== 0) {
    fail('store: the saving script ended with status ' + saved.status + '\n' + saved.errors);
  }
  // ... a second tab meanwhile is refused, with the message, and starts nothing ...
  const second = await openTab(browser, base + '/index.html', false);
  await second.waitFor('gemwall.refused === true');
  const shown = await second.evaluate('document.getElementById("message-text").textContent');
  if (!/already open in another tab/.test(shown)) {
    fail('store: the second tab says "' + shown + '"');
  } else {
    console.log('ok store: a second tab is refused');
  }
  await second.close();
  // ... and the value is there after a reload.
  await tab.send('Page.reload');
  await tab.waitFor('document.readyState === "complete" && window.gemwall !== undefined');
  const read = await runInPage(tab, 'launch\nwait 1\nexpect user.gold 4321\n', 'reload', '/store/store.db');
  if (read.status !== 0) {
    fail('store: after a reload the saved gold is not there (status ' + read.status + ')\n' + read.errors);
  } else {
    console.log('ok store: a save survives a reload');
  }
  await tab.close();
}

async function main() {
  fs.mkdirSync(workDir, {recursive: true});
  const profile = fs.mkdtempSync(path.join(workDir, 'chromium-'));
  const server = await serve(path.resolve(webDir));
  const base = 'http://127.0.0.1:' + server.address().port;
  const browser = await startChromium(profile);
  try {
    const runner = await openTab(browser, base + '/index.html?runner');
    await runner.evaluate('gemwall.ready');
    await checkCrossDumps(runner);
    await checkWelcomePicture(runner);
    await runner.close();
    await checkScriptAddress(browser, base);
    await checkGame(browser, base);
    await checkStore(browser, base);
  } catch (error) {
    fail(String(error.stack || error));
  } finally {
    const exited = new Promise((resolve) => browser.child.once('exit', resolve));
    await Promise.race([browser.send('Browser.close').catch(() => {}), new Promise((r) => setTimeout(r, 3000))]);
    const killer = setTimeout(() => browser.child.kill('SIGKILL'), 5000);
    await exited;
    clearTimeout(killer);
    server.close();
    try {
      fs.rmSync(profile, {recursive: true, force: true, maxRetries: 20, retryDelay: 100});
    } catch (error) {
      console.log('note: the browser profile ' + profile + ' could not be removed: ' + error.code);
    }
  }
  console.log(failures.length ? failures.length + ' web check(s) failed' : 'all web checks passed');
  process.exit(failures.length ? 1 : 0);
}

main();
