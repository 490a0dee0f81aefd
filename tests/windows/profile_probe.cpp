// Reads keys of a settings file with Windows' own reader,
// GetPrivateProfileStringA, and prints them as KEY=value lines:
//   profile_probe FILE SECTION KEY...
//   profile_probe --code-page      the system's ANSI code page, GetACP()
// A key that the reader does not find prints as KEY (absent).
#include <windows.h>

#include <cstdio>
#include <cstring>

int main(int argc, char* argv[]) {
    if (argc == 2 && std::strcmp(argv[1], "--code-page") == 0) {
        std::printf("%u\n", ::GetACP());
        return 0;
    }
    if (argc < 4) {
        std::fprintf(stderr, "usage: profile_probe FILE SECTION KEY...\n");
        return 2;
    }
    for (int k = 3; k < argc; ++k) {
        char value[4096];
        const char* absent = "\x01";
        ::GetPrivateProfileStringA(argv[2], argv[k], absent, value, sizeof value, argv[1]);
        if (value[0] == '\x01') {
            std::printf("%s (absent)\n", argv[k]);
        } else {
            std::printf("%s=%s\n", argv[k], value);
        }
    }
    return 0;
}
