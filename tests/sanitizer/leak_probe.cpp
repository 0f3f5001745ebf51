// Leaks on purpose: the sanitizer build runs it as a test that must fail, which shows that a real leak fails.
#include <cstdio>
#include <cstring>

int main() {
    char* lost = new char[64];
    std::strcpy(lost, "never freed");
    std::printf("%s\n", lost);
    lost = nullptr;
    return 0;
}
