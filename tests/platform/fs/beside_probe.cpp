// Loaded by machine_root_test to show that a library of the build is found beside the program.
extern "C" int vtl_fs_beside_probe_answer() { return 42; }
