/* Lab 3: statistics of exam grades -- Chen Wei */
#include <stdio.h>
#include <stdlib.h>

static int compare_ints(const void *a, const void *b)
{
    /* Both pointers come from qsort and point at elements of the grades array, so they are read
       back as int. */
    int x = *(const int *)a;
    int y = *(const int *)b;
    /* Gives 1, 0 or -1 without the overflow that x - y can have for ints in general. */
    return (x > y) - (x < y);
}

int main(void)
{
    int *grades = NULL;
    size_t n = 0, capacity = 0;
    int g;
    double total = 0;

    while (scanf("%d", &g) == 1) {
        if (g < 0 || g > 100)
            continue;
        if (n == capacity) {
            /* grow geometrically so reading stays linear */
            size_t bigger = capacity ? capacity * 2 : 64;
            /* The result goes into p first: on failure realloc returns NULL and leaves the old
               block allocated, still to be freed through grades. */
            int *p = realloc(grades, bigger * sizeof *p);
            if (p == NULL) {
                free(grades);
                fputs("out of memory\n", stderr);
                return 1;
            }
            grades = p;
            capacity = bigger;
        }
        grades[n++] = g;
        total += g;
    }
    if (n == 0) {
        puts("no grades given");
        free(grades);
        return 0;
    }

    qsort(grades, n, sizeof grades[0], compare_ints);
    printf("%zu grades, average %.2f\n", n, total / n);
    /* For an even n the median is the upper of the two middle grades: with 4 grades it is
       grades[2]. */
    printf("lowest %d, median %d, highest %d\n",
           grades[0], grades[n / 2], grades[n - 1]);
    /* The last band, from 100, can hold only grades of exactly 100, since larger ones were skipped
       on input. */
    for (int band = 0; band <= 100; band += 10) {
        size_t in_band = 0;
        for (size_t i = 0; i < n; i++)
            if (grades[i] >= band && grades[i] < band + 10)
                in_band++;
        printf("%3d-%3d %zu\n", band, band + 9, in_band);
    }
    free(grades);
    return 0;
}
