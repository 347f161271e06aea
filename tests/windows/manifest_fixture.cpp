// An empty program that only carries a resource script: the fixture for the manifest check.
int main() { return 0; }
