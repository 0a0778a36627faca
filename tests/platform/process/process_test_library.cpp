// A library that the process layer's tests load by name.
extern "C" __attribute__((visibility("default"))) int VtlTestAnswer() { return 42; }
