/* The limit for any program: main returns at once. Built with the same flags as test. */
int main(void) { return 0; }
