// A test restart program: writes what it was started with to "vrrestrt.report" in its current
// directory (that directory, its argument count, whether it leads its own session, its open
// descriptors and what they are), then waits for "vrrestrt.go" to appear there (at most 30 s)
// and writes "vrrestrt.survived".

#include <dirent.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

int main(int argc, char**) {
    std::string fds;
    if (DIR* d = opendir("/proc/self/fd")) {
        const int own = dirfd(d);
        while (dirent* e = readdir(d)) {
            if (e->d_name[0] == '.' || std::atoi(e->d_name) == own) continue;
            std::error_code ec;
            const auto target = std::filesystem::read_symlink(std::string("/proc/self/fd/") + e->d_name, ec);
            fds += std::string("fd ") + e->d_name + " " + target.string() + "\n";
        }
        closedir(d);
    }
    {
        std::ofstream report("vrrestrt.report.tmp");
        report << "cwd " << std::filesystem::current_path().string() << '\n';
        report << "args " << argc - 1 << '\n';
        report << "session_leader " << (getsid(0) == getpid() ? 1 : 0) << '\n';
        report << fds;
    }
    std::filesystem::rename("vrrestrt.report.tmp", "vrrestrt.report");
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!std::filesystem::exists("vrrestrt.go")) {
        if (std::chrono::steady_clock::now() > deadline) return 1;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    std::ofstream("vrrestrt.survived") << "yes\n";
    return 0;
}
