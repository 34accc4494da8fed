// Leaks LeakSanitizer is not to report in the fuzz targets and their replays: the x86 emulator
// library keeps a code bitmap per page of self-modifying code that uc_close does not free (seen
// when a mutated image writes over its own code).
extern "C" const char* __lsan_default_suppressions() { return "leak:libunicorn.so\n"; }
