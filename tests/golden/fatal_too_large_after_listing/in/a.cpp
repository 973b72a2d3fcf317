// Declares and defines one global int with static storage, initially zero.
int a;
