// Runs in the page before the game's main: the data folder on the browser's storage.
//
// The game keeps its data (the settings store with the progress, logs) in SDL's folder for the
// game's own files, which in a page is /libsdl/morphbot, and /libsdl lives in IndexedDB. It is read in before main starts; after each
// completed save the game calls Module.morphbotPersist(), which copies the folder back in one
// IndexedDB transaction: a reload during that copy keeps the previous save, never half of one.
//
// The test page (test.html, made by ./web --test) runs a playtest script named in its address on
// a data folder in memory: it never touches the player's storage, so no link can change a
// player's progress. The player's page (index.html) runs no script from its address.
Module.preRun = Module.preRun || [];
Module.preRun.push(function() {
    ENV.SDL_VIDEODRIVER = 'emscripten';
    FS.mkdir('/libsdl');
    if (Module.morphbotTestPage) return;
    FS.mount(IDBFS, {}, '/libsdl');
    addRunDependency('morphbot-data');
    FS.syncfs(true, function(error) {
        if (error) console.error('storage: the saved data could not be read: ' + error);
        removeRunDependency('morphbot-data');
    });
});

// One copy at a time; saves that come while one runs are folded into the next.
Module.morphbotPersist = (function() {
    var running = false, again = false;
    function copy() {
        running = true;
        FS.syncfs(false, function(error) {
            running = false;
            if (error)
                console.error('storage: the data could not be kept: ' + error);
            else
                Module.morphbotPersisted = (Module.morphbotPersisted || 0) + 1;
            if (again) {
                again = false;
                copy();
            }
        });
    }
    return function() {
        if (Module.morphbotTestPage) return;
        if (running)
            again = true;
        else
            copy();
    };
})();

// Navigation queries: the WebAssembly build of Recast/Detour beside the game (navigation.js
// wraps it). Without it the game still runs; droids then find no way and the log says so.
Module.preRun.push(function() {
    addRunDependency('morphbot-navigation');
import('./recast-navigation.wasm.js').then(function(recast) {return recast.default();}).then(function(R) {Module.morphbotNavigation = makeNavigation(R);}).catch(function(error) {console.error('navigation: the page could not load its navigation library: ' + error);}).finally(function() {removeRunDependency('morphbot-navigation');});
});

// A page in a background tab gets no frames, so the game cannot pause its sound itself until it
// is shown again (it pauses the level then: SDL tells it the window was hidden). Meanwhile the
// page's audio stops here, and goes on when the page shows again.
document.addEventListener('visibilitychange', function() {
    var audio = typeof AL !== 'undefined' && AL.currentCtx && AL.currentCtx.audioCtx;
    if (!audio) return;
    if (document.hidden) {
        if (audio.state === 'running') {
            audio.suspend();
            Module.morphbotAudioHeld = true;
        }
    } else if (Module.morphbotAudioHeld) {
        Module.morphbotAudioHeld = false;
        audio.resume();
    }
});
