// Entry of ruld, the decompiler.
int main() { return 0; }
