// direct.js - directing him on the stage: the frame he stands at is
// changed in the script, one undo step each.
export function initDirect() {}
