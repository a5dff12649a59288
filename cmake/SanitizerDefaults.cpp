// The sanitizer runtime's defaults, built into every program of a sanitized
// build so that they hold however it is started: by ctest, by a script, as
// one of the validator's child processes, or by hand.
//
// intercept_tls_get_addr=0: LeakSanitizer takes the thread-local blocks of
// dlopen'ed libraries (Mesa's, LLVM's, a plug-in's) as roots, and GCC 12's
// runtime finds a block's extent by guessing glibc 2.19's layout: a block
// starting 16 bytes past a page boundary is read as having a {size, start}
// header in front of it. Since glibc 2.25 those 16 bytes are the allocator's
// own chunk header, so the recorded range starts at a small number (the
// allocation's stack id) and the leak checker's tracer dies scanning it at
// exit ("Tracer caught signal 11"). Where LLVM's block lands on the GL thread
// shifts with llvmpipe's threads' allocations, hence a crash now and then.
// Off, the runtime records no such ranges; the blocks are ordinary heap
// chunks that the threads' own tables point to, so what they hold is still
// scanned and a leak is still a leak (tests/sanitizer checks both).
extern "C" const char* __asan_default_options() { return "intercept_tls_get_addr=0"; }
