// The assistant's program: who it is. Its window comes with the shell.
int main() { return 0; }
