// The main() of every test executable: GoogleTest's, except that under LeakSanitizer the leak
// check runs as soon as the tests are done instead of at exit. At exit the EGL driver unloads
// and its threads are torn down while the checker stops and scans the process; now and then its
// scanning thread crashed on that ("Tracer caught signal 11") and failed a run whose tests had
// all passed. Before the teardown the process is quiet and holds the same leaks.
#include <gtest/gtest.h>

#if defined(__SANITIZE_ADDRESS__)
#define TESSALINE_LEAK_CHECK 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(leak_sanitizer)
#define TESSALINE_LEAK_CHECK 1
#endif
#endif

#ifdef TESSALINE_LEAK_CHECK
#include <sanitizer/lsan_interface.h>
#endif

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    const int failed = RUN_ALL_TESTS();
#ifdef TESSALINE_LEAK_CHECK
    // Reports and aborts when something leaked (abort_on_error); the exit-time check then
    // does not run again.
    __lsan_do_leak_check();
#endif
    return failed;
}
