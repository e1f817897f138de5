// A shared library that the audio tests put under FluidSynth's SONAME: the
// system loader opens it, but it has none of FluidSynth's functions.

extern "C" int vorella_not_fluidsynth() { return 0; }
