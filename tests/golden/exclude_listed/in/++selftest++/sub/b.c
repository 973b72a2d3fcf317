/* Contributes one global int that starts out as zero. */
int b;
