/**
 * Runs `work` once the screen has been drawn: the first frame callback comes before painting, the
 * second after it. Without frames (a hidden page) nothing is drawn, and nothing runs.
 */
export function afterTwoFrames(work: () => void, frame: (callback: () => void) => unknown = (callback) => requestAnimationFrame(callback)): void {
  frame(() => frame(work))
}
