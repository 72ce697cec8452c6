// poses.js - a pose's picture of the character on the stage as a canvas,
// for the palette and the reference.
import * as engine from './engine.js';

export const POSE_COUNT = 8;

// A canvas of the pose's picture, or null while the engine has none.
export function poseCanvas(pose) {
  const picture = engine.posePicture(pose);
  if (!picture) return null;
  const canvas = document.createElement('canvas');
  canvas.width = picture.width;
  canvas.height = picture.height;
  const context = canvas.getContext('2d');
  const image = context.createImageData(picture.width, picture.height);
  const rgba = new Uint32Array(image.data.buffer);
  picture.pixels.forEach((p, i) => {
    // black is where nothing is drawn
    rgba[i] = p === 0 ? 0 : 0xFF000000 | (p & 0xFF) << 16 | (p & 0xFF00) | (p >>> 16 & 0xFF);
  });
  context.putImageData(image, 0, 0);
  return canvas;
}
