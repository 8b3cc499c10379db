// Entry of rulc, the rule compiler.
int main() { return 0; }
