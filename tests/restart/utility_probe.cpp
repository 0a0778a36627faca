// A test database utility, staged as vtldbutl beside vrrestrt: writes its current directory and
// its arguments, one line each, to "vtldbutl.record" in its current directory, and ends with the
// number in "vtldbutl.exit" there (0 when that file is missing).

#include <filesystem>
#include <fstream>

int main(int argc, char** argv) {
    {
        std::ofstream record("vtldbutl.record");
        record << "cwd " << std::filesystem::current_path().string() << '\n';
        for (int i = 1; i < argc; ++i) record << "arg " << argv[i] << '\n';
    }
    int code = 0;
    std::ifstream("vtldbutl.exit") >> code;
    return code;
}
