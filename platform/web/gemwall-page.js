// The page around the WebAssembly game: the persistent store, the lock against a second tab, input, the
// picture's size, sound, and the script runner (?script=FILE, or gemwall.runScript(TEXT)).
'use strict';

(function () {
  const STORE_DIR = '/store';
  const STORE_FILE = STORE_DIR + '/store.db';
  const LOCK_NAME = 'gemwall-store';
  const canvas = document.getElementById('canvas');
  const messageBox = document.getElementById('message');
  const messageText = document.getElementById('message-text');
  const output = document.getElementById('output');

  // What the page exposes: the runner, the store's sync, and when the first frame was drawn.
  const api = window.gemwall = {
    ready: null,          // a promise: the module is loaded and the store is mounted
    firstFrameMs: null,   // milliseconds from the start of navigation to the first drawn frame
    runScript: null,      // (text, name, storePath) -> {status, output, errors}; storePath "" keeps it in memory
    readFile: null,       // (path) -> the bytes of a file of the page's file system (a script's screenshot)
    storeSynced: null,    // () -> a promise: every save so far is in the browser's storage
    result: null,         // the ?script run's {status, output, errors}
    sound: null,          // () -> what the sound is doing
  };

  function showMessage(text) {
    messageText.textContent = text;
    messageBox.classList.add('shown');
  }
  function hideMessage() {
    messageBox.classList.remove('shown');
  }

  // ---- the store: IDBFS, written back after every commit, one sync at a time --------------------------
  let FS = null;
  let syncing = false;
  let syncAgain = false;
  let syncWaiters = [];
  function syncStore() {
    if (syncing) {
      syncAgain = true;
      return;
    }
    syncing = true;
    FS.syncfs(false, (error) => {
      syncing = false;
      if (error) {
        console.error('gemwall: the store could not be saved in the browser: ' + error);
      }
      if (syncAgain) {
        syncAgain = false;
        syncStore();
        return;
      }
      const waiters = syncWaiters;
      syncWaiters = [];
      waiters.forEach((resolve) => resolve());
    });
  }
  api.storeSynced = () => (syncing ? new Promise((resolve) => syncWaiters.push(resolve)) : Promise.resolve());

  // ---- sound: Web Audio, started by the first touch or key -----------------------------------------------
  const audio = {
    context: null,
    buffers: new Map(),     // path -> promise of an AudioBuffer
    effects: new Map(),     // id -> {source, gain, path, paused, buffer, loop, offset, started}
    music: null,            // {path, loop, source, offset, started, paused}
    musicGain: null,
    effectsGain: null,
    musicVolume: 1,
    effectsVolume: 1,
    unlock() {
      if (this.context) {
        if (this.context.state === 'suspended' && !document.hidden) {
          this.context.resume();
        }
        return;
      }
      const Context = window.AudioContext || window.webkitAudioContext;
      if (!Context) {
        return;
      }
      this.context = new Context();
      this.musicGain = this.context.createGain();
      this.musicGain.gain.value = this.musicVolume;
      this.musicGain.connect(this.context.destination);
      this.effectsGain = this.context.createGain();
      this.effectsGain.gain.value = this.effectsVolume;
      this.effectsGain.connect(this.context.destination);
      if (this.music && !this.music.paused) {
        this.startMusic();
      }
    },
    load(path) {
      if (!this.context) {
        return null;
      }
      if (!this.buffers.has(path)) {
        let bytes;
        try {
          bytes = FS.readFile(path);
        } catch (e) {
          console.error('gemwall: no sound file ' + path);
          this.buffers.set(path, Promise.resolve(null));
          return this.buffers.get(path);
        }
        const copy = bytes.buffer.slice(bytes.byteOffset, bytes.byteOffset + bytes.byteLength);
        this.buffers.set(path, this.context.decodeAudioData(copy).catch(() => {
          console.error('gemwall: cannot decode ' + path);
          return null;
        }));
      }
      return this.buffers.get(path);
    },
    play(buffer, loop, offset, gain) {
      const source = this.context.createBufferSource();
      source.buffer = buffer;
      source.loop = loop;
      source.connect(gain);
      source.start(0, loop ? offset % buffer.duration : Math.min(offset, buffer.duration));
      return source;
    },
    startMusic() {
      const music = this.music;
      const loading = this.load(music.path);
      if (!loading) {
        return;
      }
      loading.then((buffer) => {
        if (!buffer || this.music !== music || music.paused || music.source) {
          return;
        }
        music.source = this.play(buffer, music.loop, music.offset, this.musicGain);
        music.started = this.context.currentTime - music.offset;
      });
    },
    stopMusicSource() {
      const music = this.music;
      if (music && music.source) {
        music.offset = this.context.currentTime - music.started;
        music.source.stop();
        music.source = null;
      }
    },
    stopEffect(id) {
      const effect = this.effects.get(id);
      if (effect) {
        if (effect.source) {
          effect.source.onended = null;
          effect.source.stop();
        }
        this.effects.delete(id);
      }
    },
    each(id, fn) {
      if (id < 0) {
        Array.from(this.effects.keys()).forEach(fn);
      } else {
        fn(id);
      }
    },
    call(op, path, number) {
      switch (op) {
        case 'preload':
          this.load(path);
          break;
        case 'playMusic':
          if (this.music && this.context) {
            this.stopMusicSource();
          }
          this.music = {path, loop: number !== 0, source: null, offset: 0, started: 0, paused: false};
          this.startMusic();
          break;
        case 'stopMusic':
          if (this.music && this.context) {
            this.stopMusicSource();
          }
          this.music = null;
          break;
        case 'pauseMusic':
          if (this.music) {
            if (this.context) {
              this.stopMusicSource();
            }
            this.music.paused = true;
          }
          break;
        case 'resumeMusic':
          if (this.music) {
            this.music.paused = false;
            this.startMusic();
          }
          break;
        case 'rewindMusic':
          if (this.music) {
            if (this.context) {
              this.stopMusicSource();
            }
            this.music.offset = 0;
            if (!this.music.paused) {
              this.startMusic();
            }
          }
          break;
        case 'musicVolume':
          this.musicVolume = number;
          if (this.musicGain) {
            this.musicGain.gain.value = number;
          }
          break;
        case 'effectsVolume':
          this.effectsVolume = number;
          if (this.effectsGain) {
            this.effectsGain.gain.value = number;
          }
          break;
        case 'playEffect': {
          const id = Math.floor(number / 2);
          const loop = number % 2 === 1;
          const loading = this.load(path);
          if (!loading || this.context.state !== 'running') {
            break; // before the first touch, or in the background: not heard
          }
          const effect = {source: null, path, paused: false, buffer: null, loop, offset: 0, started: 0};
          this.effects.set(id, effect);
          loading.then((buffer) => {
            if (!buffer || this.effects.get(id) !== effect || effect.paused) {
              return;
            }
            effect.buffer = buffer;
            effect.source = this.play(buffer, loop, 0, this.effectsGain);
            effect.started = this.context.currentTime;
            effect.source.onended = () => this.effects.delete(id);
          });
          break;
        }
        case 'pauseEffect':
          this.each(number, (id) => {
            const effect = this.effects.get(id);
            if (effect && !effect.paused) {
              effect.paused = true;
              if (effect.source) {
                effect.offset = this.context.currentTime - effect.started;
                effect.source.onended = null;
                effect.source.stop();
                effect.source = null;
              }
            }
          });
          break;
        case 'resumeEffect':
          this.each(number, (id) => {
            const effect = this.effects.get(id);
            if (effect && effect.paused) {
              effect.paused = false;
              if (effect.buffer) {
                effect.source = this.play(effect.buffer, effect.loop, effect.offset, this.effectsGain);
                effect.started = this.context.currentTime - effect.offset;
                effect.source.onended = () => this.effects.delete(id);
              }
            }
          });
          break;
        case 'stopEffect':
          this.each(number, (id) => this.stopEffect(id));
          break;
        case 'unload':
          Array.from(this.effects.entries()).forEach(([id, effect]) => {
            if (effect.path === path) {
              this.stopEffect(id);
            }
          });
          this.buffers.delete(path);
          break;
        case 'end':
          this.each(-1, (id) => this.stopEffect(id));
          if (this.music && this.context) {
            this.stopMusicSource();
          }
          this.music = null;
          this.buffers.clear();
          break;
        default:
          break;
      }
    },
  };

  // What the page's sound is doing, for tests and the console: the context's state, the sound files decoded
  // (or being decoded), the music asked for and whether it sounds, the effects sounding.
  api.sound = () => ({
    state: audio.context ? audio.context.state : 'not started',
    decoded: audio.buffers.size,
    music: audio.music ? audio.music.path : null,
    musicSounding: !!(audio.music && audio.music.source),
    effects: audio.effects.size,
  });

  // ---- the game: input, size, visibility -----------------------------------------------------------------
  function startGame(module) {
    const start = module.cwrap('gemwall_start', 'number', ['string']);
    const resize = module.cwrap('gemwall_resize', null, ['number', 'number', 'number', 'number']);
    const pointer = module.cwrap('gemwall_pointer', null, ['number', 'number', 'number']);
    const key = module.cwrap('gemwall_key', null, ['number']);
    const visibility = module.cwrap('gemwall_visibility', null, ['number']);
    if (start(STORE_FILE) !== 0) {
      return;
    }
    const fit = () => {
      const ratio = window.devicePixelRatio || 1;
      const width = Math.max(1, canvas.clientWidth);
      const height = Math.max(1, canvas.clientHeight);
      resize(width, height, Math.round(width * ratio), Math.round(height * ratio));
    };
    fit();
    window.addEventListener('resize', fit);

    // Mouse, pen and touch alike: the first finger (or the left button) is the game's touch.
    let activePointer = null;
    const at = (event) => {
      const box = canvas.getBoundingClientRect();
      return [event.clientX - box.left, event.clientY - box.top];
    };
    canvas.addEventListener('pointerdown', (event) => {
      audio.unlock();
      canvas.focus();
      if (activePointer !== null || (event.pointerType === 'mouse' && event.button !== 0)) {
        return;
      }
      activePointer = event.pointerId;
      canvas.setPointerCapture(event.pointerId);
      pointer(0, ...at(event));
      event.preventDefault();
    });
    canvas.addEventListener('pointermove', (event) => {
      if (event.pointerId === activePointer) {
        pointer(1, ...at(event));
      }
    });
    const lift = (kind) => (event) => {
      if (event.pointerId === activePointer) {
        activePointer = null;
        pointer(kind, ...at(event));
      }
    };
    canvas.addEventListener('pointerup', lift(2));
    canvas.addEventListener('pointercancel', lift(3));

    // The desktop's keys: Escape (back; pause in a running fight), Backspace (back), F1 (menu).
    const keys = {Escape: 0, Backspace: 1, F1: 2};
    window.addEventListener('keydown', (event) => {
      audio.unlock();
      if (event.key in keys) {
        event.preventDefault();
        if (!event.repeat) {
          key(keys[event.key]);
        }
      }
    });

    // A hidden tab is the phone's background: the game pauses and saves, the sound stops.
    const hiddenChanged = () => {
      visibility(document.hidden ? 1 : 0);
      if (audio.context) {
        if (document.hidden) {
          audio.context.suspend();
        } else {
          audio.context.resume();
        }
      }
    };
    document.addEventListener('visibilitychange', hiddenChanged);
    window.addEventListener('pagehide', () => visibility(1));
  }

  function runScript(module, text, name, storePath) {
    const run = module.cwrap('gemwall_run_script', 'number', ['string', 'string', 'string']);
    const status = run(text, name || 'script', storePath || '');
    const result = {
      status,
      output: module.UTF8ToString(module.ccall('gemwall_script_output', 'number', [], [])),
      errors: module.UTF8ToString(module.ccall('gemwall_script_errors', 'number', [], [])),
    };
    return result;
  }

  async function main() {
    const module = await createGemwall({
      canvas,
      print: (text) => console.log(text),
      printErr: (text) => console.warn(text),
      gemwallStoreSaved: () => syncStore(),
      gemwallMessage: (title, text) => showMessage(text),
      gemwallFirstFrame: () => {
        api.firstFrameMs = performance.now();
      },
      gemwallAudio: audio,
    });
    FS = module.FS;
    FS.mkdir(STORE_DIR);
    FS.mount(FS.filesystems.IDBFS, {}, STORE_DIR);
    await new Promise((resolve) => FS.syncfs(true, (error) => {
      if (error) {
        console.error('gemwall: the saved store could not be read: ' + error);
      }
      resolve();
    }));
    api.runScript = (text, name, storePath) => runScript(module, text, name, storePath);
    api.readFile = (path) => FS.readFile(path);
    return module;
  }

  // One tab at a time owns the store: a second one is told so and starts nothing (its ready promise fails).
  function withStoreLock(then, refused) {
    if (!navigator.locks) {
      console.warn('gemwall: this browser has no Web Locks; a second tab could share the store');
      then();
      return;
    }
    navigator.locks.request(LOCK_NAME, {ifAvailable: true}, (lock) => {
      if (!lock) {
        showMessage('Gemwall is already open in another tab or window of this browser. Close it, then ' +
                    'reload this page.');
        api.refused = true;
        refused(new Error('the store is open in another tab'));
        return undefined;
      }
      then();
      return new Promise(() => {}); // held until the page goes away
    });
  }

  api.ready = new Promise((resolve, reject) => {
    withStoreLock(() => {
      main().then(async (module) => {
        const params = new URLSearchParams(location.search);
        const script = params.get('script');
        if (params.has('runner')) {
          hideMessage(); // scripts come through gemwall.runScript
        } else if (script !== null) {
          showMessage('Running ' + script + '…');
          const response = await fetch(script);
          if (!response.ok) {
            api.result = {status: 2, output: '', errors: 'gemwall: cannot read script \'' + script + '\'\n'};
          } else {
            api.result = api.runScript(await response.text(), script);
          }
          output.textContent = api.result.output;
          api.result.output.split('\n').filter((line) => line).forEach((line) => console.log(line));
          if (api.result.errors) {
            console.warn(api.result.errors);
          }
          showMessage('The script ended with status ' + api.result.status + '.');
        } else {
          hideMessage();
          startGame(module);
        }
        resolve();
      }).catch((error) => {
        showMessage('The game could not load: ' + error);
        reject(error);
      });
    }, reject);
  });
  api.ready.catch(() => {}); // the message says it; a caller that waits on ready sees the failure
})();
