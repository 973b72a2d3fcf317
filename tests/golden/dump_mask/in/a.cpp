// Defines one global int, which starts at zero without an initialiser.
int a;
