#pragma once

// C99 and C++17 both read these headers. What the two languages spell
// differently lives here, once, so that every declaration of the boundary is
// written a single time and means the same bytes in both.

// Only plugMain needs C linkage, and only C++ has to ask for it.
#if defined(__cplusplus)
#define FFGL_EXTERN_C extern "C"
#else
#define FFGL_EXTERN_C extern
#endif

// Helpers in headers: C++ merges their copies across files; C keeps one per
// file. The constexpr form lets C++ use the answer in constant expressions.
#if defined(__cplusplus)
#define FFGL_INLINE inline
#define FFGL_CONSTEXPR_INLINE constexpr
#else
#define FFGL_INLINE static inline
#define FFGL_CONSTEXPR_INLINE static inline
#endif

// A 32-bit constant: typed in C++; an enumerator in C, so that it stays a
// constant expression there (case labels, static initialisers). C99
// enumerators are ints, so only values up to 2^31 - 1 may use this.
#if defined(__cplusplus)
#define FFGL_U32_CONSTANT(name, value) constexpr std::uint32_t name = value
#else
#define FFGL_U32_CONSTANT(name, value) enum { name = value }
#endif

// A check made while compiling. C99 has none of its own: GCC and Clang take
// C11's as an extension (under strict C99 glibc stands in a form that drops
// the message), and any other C99 compiler falls back to an array whose size
// turns negative when the condition fails (an extern array may be declared
// again and again with the same size).
#if defined(__cplusplus)
#define FFGL_STATIC_ASSERT(condition, message) static_assert(condition, message)
#elif defined(__STDC_VERSION__) && __STDC_VERSION__ >= 201112L
#define FFGL_STATIC_ASSERT(condition, message) _Static_assert(condition, message)
#elif defined(__GNUC__)
#define FFGL_STATIC_ASSERT(condition, message) __extension__ _Static_assert(condition, message)
#else
#define FFGL_STATIC_ASSERT(condition, message) extern int ffglStaticAssert[(condition) ? 1 : -1]
#endif
