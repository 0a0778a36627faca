// A second process for the use count tests: on a machine of one adapter (eth0, index 3,
// 10.20.30.40/24) it calls OrbInit once and writes "<result> <status>" to the file its first
// argument names. With "hold" as its second argument it then keeps its share until it is ended;
// otherwise it exits at once, without OrbDeinit.
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "drivers/win95/transport.h"
#include "platform/net/interfaces.h"

int main(int argc, char** argv) {
    if (argc < 2) return 2;
    std::uint32_t address = 0, mask = 0;
    platform::net::ParseIpv4("10.20.30.40", &address);
    platform::net::ParseIpv4("255.255.255.0", &mask);
    platform::net::Interface eth0;
    eth0.name = "eth0";
    eth0.index = 3;
    eth0.up = true;
    eth0.addresses = {{address, mask}};
    platform::net::ScopedInterfaceList interfaces({eth0});

    char address_text[20] = {};
    char mask_text[20] = {};
    char* texts[2] = {address_text, mask_text};
    std::uint32_t status = 99;
    const int result = transport::OrbInit(texts, &status);

    const std::string partial = std::string(argv[1]) + ".part";
    FILE* out = std::fopen(partial.c_str(), "w");
    if (out == nullptr) return 3;
    std::fprintf(out, "%d %u", result, status);
    std::fclose(out);
    std::rename(partial.c_str(), argv[1]);

    if (argc > 2 && std::strcmp(argv[2], "hold") == 0) {
        for (;;) pause();
    }
    return 0;
}
