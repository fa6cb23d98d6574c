// A program under tools/ that the order of use does not list.
int main() { return 0; }
