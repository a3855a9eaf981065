#ifndef ZEL_CALL_CONVENTION_H
#define ZEL_CALL_CONVENTION_H

/* Every operation and entry point that crosses a module boundary uses the
 * Windows component calling convention on 32-bit Windows, the platform's
 * default elsewhere. This is the only place that says so; nothing lets a
 * consumer change it. */
#if defined(_WIN32) && (defined(__i386__) || defined(_M_IX86))
#define ZEL_CALL __stdcall
#else
#define ZEL_CALL
#endif

/* What the module and the codec library mark for export; their .def and
 * version-script files say which names actually leave them. */
#if defined(_WIN32)
#define ZEL_EXPORT
#else
#define ZEL_EXPORT __attribute__((visibility("default")))
#endif

#ifdef __cplusplus
#define ZEL_EXTERN_C_BEGIN extern "C" {
#define ZEL_EXTERN_C_END }
#else
#define ZEL_EXTERN_C_BEGIN
#define ZEL_EXTERN_C_END
#endif

/* A layout check that C99 can make too: name becomes part of a type name, so
 * it is a plain identifier, unique in the header that asserts it. */
#if defined(__cplusplus)
#define ZEL_STATIC_ASSERT(condition, name) static_assert(condition, #name)
#elif defined(__STDC_VERSION__) && __STDC_VERSION__ >= 201112L
#define ZEL_STATIC_ASSERT(condition, name) _Static_assert(condition, #name)
#else
#define ZEL_STATIC_ASSERT(condition, name) \
  typedef char ZelStaticAssert_##name[(condition) ? 1 : -1]
#endif

/* Constants of the C view: usable in constant expressions in C++, one copy per
 * translation unit in C. */
#ifdef __cplusplus
#define ZEL_CONSTANT constexpr
#else
#define ZEL_CONSTANT static const
#endif

/* The C++ view compiles from C++11 on. What C++11 cannot evaluate at compile
 * time (a loop, an assignment) is constexpr from C++14 and inline before. */
#if defined(__cplusplus) && __cplusplus >= 201402L
#define ZEL_CONSTEXPR14 constexpr
#elif defined(__cplusplus)
#define ZEL_CONSTEXPR14 inline
#endif

/* The offset of slot n in a table of operations. */
#define ZEL_SLOT(n) ((n) * sizeof(void*))

#endif
