// The compiler's check of a printf-style function's format and arguments.
// The Windows build formats with MinGW's C99 printf, which the compiler
// knows as gnu_printf (its plain "printf" there is the older Windows one).
#pragma once

#if defined(__MINGW32__) && !defined(__clang__)
#define KELNO_PRINTF_FORMAT(formatIndex, firstArgument) __attribute__((format(gnu_printf, formatIndex, firstArgument)))
#else
#define KELNO_PRINTF_FORMAT(formatIndex, firstArgument) __attribute__((format(printf, formatIndex, firstArgument)))
#endif
