/* Holds a single global int, zero-initialised because nothing sets it. */
int a;
