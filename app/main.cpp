// Entry point of the tessaline executable.
#include <cstdio>

int main() {
    std::puts("tessaline: the application shell is not built yet");
    return 0;
}
