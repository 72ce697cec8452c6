// state.js - the one state of the page, read and changed by its modules
// through these plain functions. Each group names the module that writes it.
export const state = {
  // the script (editor.js, files.js, address.js)
  script: '',
  diagnostics: [],
  compiled: false,     // the script as it stands compiled
  shownScript: '',     // the script of the toon on the stage (main.js)
  behind: false,       // the script has an error, or the stage cannot play its toon (main.js)
  // the play (stage.js)
  toon: null,          // the bytes of the last toon that compiled, playing on the stage
  frames: [],          // [{ frame, start, stand }]
  length: 0,           // milliseconds
  status: 'loading',   // loading, ready, playing, paused, stopped, error
  speed: 1,
  time: 0,             // the play's virtual time, milliseconds
  frame: -1,
  holdFrame: null,     // a frame just directed, to stand at again (direct.js)
  // the look on the stage (main.js's choices; kept by recent.js, in the link by address.js)
  character: 'tumbo',  // tumbo, rivet, pack: the character plays use
  pack: null,          // the last pack taken: { bytes, name }
  background: 'texture',  // texture, colour, picture: the background plays are over
  colour: 0x336699,    // the colour background, 0xRRGGBB
  picture: null,       // the last picture shown, as BMP bytes
  zoom: 0,             // 0: the largest whole multiple that fits, smoothed below 1; n: n screen pixels a stage pixel (stage.js)
  scale: 0,            // 0: the one of SCALES nearest the screen's pixel ratio; n: he and the stage at n % (stage.js)
};

// The sizes the stage offers him at, in percent of his pictures' own: a
// link or a kept work with another is taken as the screen's.
export const SCALES = [100, 125, 150, 200, 250, 300];

// The largest zoom the stage offers: a link or a kept work with another
// is taken as Fit.
export const LARGEST_ZOOM = 4;

const listeners = [];

// Calls listener with the state after every change.
export function watchState(listener) {
  listeners.push(listener);
}

export function changeState(changes) {
  Object.assign(state, changes);
  for (const listener of listeners) listener(state);
}
