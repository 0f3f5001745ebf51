// Runs inside the program's module, before main(). Stored keys live in the browser's persistent storage
// (IndexedDB) under /data; the configuration texts the page fetched are put beside them as a file.
Module.preRun = Module.preRun || [];
Module.preRun.push(function () {
  FS.mkdir('/data');
  FS.mount(IDBFS, {}, '/data');
  addRunDependency('gk-stored-keys');
  FS.syncfs(true, function (err) {
    if (err) console.log('Stored keys: cannot read the browser storage (' + err + '); starting from the defaults');
    removeRunDependency('gk-stored-keys');
  });
  if (typeof Module.gkConfigText === 'string') {
    FS.mkdir('/page');
    FS.writeFile('/page/config.json', Module.gkConfigText);
  }
});

// Pushes /data to the browser's storage; a push asked for while one runs follows it, so the last write always
// arrives. gkSyncPending counts pushes not yet finished.
(function () {
  var busy = false, again = false;
  Module.gkSyncPending = 0;
  function push() {
    busy = true;
    FS.syncfs(false, function (err) {
      if (err) console.log('Stored keys: cannot write the browser storage (' + err + ')');
      busy = false;
      if (again) {
        again = false;
        push();
      } else {
        Module.gkSyncPending = 0;
      }
    });
  }
  Module.gkSyncStore = function () {
    Module.gkSyncPending = 1;
    if (busy) again = true;
    else push();
  };
})();

Module.gkDump = function () { return JSON.parse(UTF8ToString(_gk_web_dump())); };
Module.gkFrameStats = function (reset) { return JSON.parse(UTF8ToString(_gk_web_frame_stats(reset ? 1 : 0))); };
Module.gkTilt = function (x, y, z) { _gk_web_tilt(x, y, z); };
Module.gkBack = function () { _gk_web_back(); };
Module.gkStartLevel = function (n) { _gk_web_start_level(n); };
