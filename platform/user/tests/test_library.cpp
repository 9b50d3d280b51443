// A module without a WinMain: WinExec must refuse it.
extern "C" int UTESTLIBVERSION() { return 1; }
