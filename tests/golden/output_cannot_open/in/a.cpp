// Provides one global int definition, zero before any code runs.
int a;
