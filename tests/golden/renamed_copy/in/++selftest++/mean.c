#include <stdio.h>

/* Mean of the marks read from standard input. */
double mean(const int *marks, int count)
{
    double total = 0.0;
    for (int i = 0; i < count; i++) {
        total += marks[i];
    }
    if (count == 0) {
        return 0.0;
    }
    return total / count;
}
