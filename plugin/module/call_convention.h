#pragma once

// Every operation that crosses a module boundary uses the Windows component
// calling convention on 32-bit Windows; elsewhere the platform default.
#if defined(_WIN32) && defined(__i386__)
#define ZEL_CALL __stdcall
#else
#define ZEL_CALL
#endif

#if defined(_WIN32)
#define ZEL_EXPORT
#else
#define ZEL_EXPORT __attribute__((visibility("default")))
#endif
