    // For the tests, in the page they build (the shipped page has none of
    // this): runTo shows frame `frame` of a fresh run at once, without the
    // clock; drawEach does the same drawing every frame, as the clock would,
    // for timing, and it returns the wall time the frames took, in
    // milliseconds; frames and running tell where the run is.
    const RunToLimit = 100000;  // some 28 cycles of the text lines; more is a mistake, not a wait
    window.kettlebarnTest = {
      runTo(frame, drawEach = false) {
        if (!Number.isInteger(frame) || frame < 0 || frame >= RunToLimit) {
          throw new RangeError(`runTo: frame ${frame} is not a whole number from 0 to ${RunToLimit - 1}`);
        }
        halt();
        intro.kettlebarn_start();
        const begun = performance.now();
        while (intro.kettlebarn_frames() <= frame && intro.kettlebarn_frame()) {
          if (drawEach) draw();
        }
        draw();
        return performance.now() - begun;
      },
      frames: () => intro.kettlebarn_frames(),
      running: () => running,
    };
