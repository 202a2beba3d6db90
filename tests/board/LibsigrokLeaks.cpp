// libsigrok's driver scans keep records of what they probed (a serial port that is not there
// among them) past the end; they are reached only through glib's allocator, whose frames end
// the fast unwinder's stacks. LeakSanitizer asks for this list when the tests are built with it.
extern "C" const char* __lsan_default_suppressions() { return "leak:libsigrok.so\nleak:libglib-2.0.so\n"; }
