// Placeholder until the peer services land.
#include <cstdio>
int main() { std::puts("korvane-peer"); return 0; }
