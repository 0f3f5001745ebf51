// What every test binary needs, whether ctest or a developer starts it: no real display or sound device, and
// the build's content and source folders. A value already in the environment wins.
#include <stdlib.h>

namespace {

struct TestDefaults {
    TestDefaults() {
        setenv("SDL_VIDEODRIVER", "dummy", 0);
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        setenv("GK_CONTENT_DIR", GK_TEST_CONTENT_DIR, 0);
        setenv("GK_SOURCE_DIR", GK_TEST_SOURCE_DIR, 0);
#ifdef GK_TEST_BINARY
        setenv("GK_BINARY", GK_TEST_BINARY, 0);
#endif
    }
};

const TestDefaults defaults;

}  // namespace
