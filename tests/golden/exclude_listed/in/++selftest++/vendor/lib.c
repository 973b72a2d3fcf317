/* Consists of one zero-initialised global int and no functions. */
int lib;
