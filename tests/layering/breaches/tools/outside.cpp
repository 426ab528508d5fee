// A fixture of includes, in the order its breaches are listed.
// clang-format off
int main() {}
