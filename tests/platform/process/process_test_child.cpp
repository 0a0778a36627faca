// The program that the process layer's tests start.
//   process_test_child echo FILE ARGS...  writes each argument, NUL-terminated, to FILE
//   process_test_child exit CODE          ends with that exit code
//   process_test_child hang               never ends by itself
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

int main(int argc, char** argv) {
    if (argc >= 3 && std::strcmp(argv[1], "echo") == 0) {
        FILE* out = std::fopen(argv[2], "wb");
        if (out == nullptr) return 100;
        for (int i = 3; i < argc; ++i) std::fwrite(argv[i], 1, std::strlen(argv[i]) + 1, out);
        std::fclose(out);
        return 0;
    }
    if (argc == 3 && std::strcmp(argv[1], "exit") == 0) return std::atoi(argv[2]);
    if (argc == 2 && std::strcmp(argv[1], "hang") == 0) {
        for (;;) pause();
    }
    return 101;
}
