// T2K_ASSERT: a precondition check for the core's internal contracts (the raster primitives
// trust callers that clip once per operation). A failed check traps at once instead of writing a
// stray byte. Debug, sanitizer and fuzz builds (T2K_CHECKED) check; release builds do not.
#pragma once

#if !defined(NDEBUG) || defined(T2K_CHECKED)
#define T2K_ASSERTS_ENABLED 1
#define T2K_ASSERT(condition) ((condition) ? static_cast<void>(0) : __builtin_trap())
#else
#define T2K_ASSERTS_ENABLED 0
// Unevaluated, so the variables it names count as used and nothing runs.
#define T2K_ASSERT(condition) static_cast<void>(sizeof((condition) ? 1 : 0))
#endif
