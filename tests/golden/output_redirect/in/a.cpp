/*
 * Passes 1 and 2 to a helper and prints 3.
 */
#include <stdio.h>

int sum(int a, int b)
{
    int s = a + b;
    return s;
}

int main(void)
{
    int x = sum(1, 2);
    printf("%d\n", x);
    return 0;
}
