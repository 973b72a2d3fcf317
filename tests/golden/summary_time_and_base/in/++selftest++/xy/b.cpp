/*
 * Adds 1 and 2 in a helper, then prints 3.
 */
#include <stdio.h>

int add(int a, int b)
{
    int s = a + b;
    return s;
}

int main(void)
{
    int x = add(1, 2);
    printf("%d\n", x);
    return 0;
}
