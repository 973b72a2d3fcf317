// Has no functions, just a global int starting at zero.
int a;
