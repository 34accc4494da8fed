// T2K_ASSERT: a precondition check for the core's internal contracts.
//
// The raster primitives trust their callers, which clip once per operation; a failed check
// means a caller broke that contract, so it traps at once instead of writing a stray byte.
// Debug builds check; sanitizer and fuzz builds check too (they define T2K_CHECKED), so a fuzzer
// finds a caller that breaks a contract. Release builds compile the checks to nothing.
#pragma once

#if !defined(NDEBUG) || defined(T2K_CHECKED)
#define T2K_ASSERTS_ENABLED 1
#define T2K_ASSERT(condition) ((condition) ? static_cast<void>(0) : __builtin_trap())
#else
#define T2K_ASSERTS_ENABLED 0
// Unevaluated, so the variables it names count as used and nothing runs.
#define T2K_ASSERT(condition) static_cast<void>(sizeof((condition) ? 1 : 0))
#endif
