// RTESTUSE: a module without resources of its own that links RTESTMOD, which has some.
extern "C" int RTESTUSE() { return 1; }
