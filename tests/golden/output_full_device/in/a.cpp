// Reserves storage for one global int, zeroed at program start.
int a;
