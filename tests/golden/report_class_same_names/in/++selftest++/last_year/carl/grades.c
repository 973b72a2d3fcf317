/*
 * Lab 3 - grade statistics
 * Anna Kowalski, group B
 *
 * Reads scores (0..100) from standard input until end of input and prints
 * the count, the mean, the lowest and highest score and a histogram.
 */
#include <stdio.h>

#define MAX_SCORES 1000
#define BUCKETS 10

/* reads at most max scores, skips anything outside 0..100 */
static int read_scores(int *scores, int max)
{
    int count = 0;
    int value;

    while (count < max && scanf("%d", &value) == 1) {
        if (value < 0 || value > 100) {
            fprintf(stderr, "ignoring %d\n", value);
            continue;
        }
        scores[count++] = value;
    }
    return count;
}

static double mean(const int *scores, int count)
{
    long sum = 0;
    int i;

    for (i = 0; i < count; i++)
        sum += scores[i];
    return count > 0 ? (double)sum / count : 0.0;
}

static void min_max(const int *scores, int count, int *lo, int *hi)
{
    int i;

    *lo = 100;
    *hi = 0;
    for (i = 0; i < count; i++) {
        if (scores[i] < *lo)
            *lo = scores[i];
        if (scores[i] > *hi)
            *hi = scores[i];
    }
}

/* one row per bucket of ten points, one star per score */
static void histogram(const int *scores, int count)
{
    int buckets[BUCKETS + 1] = {0};
    int i, j;

    for (i = 0; i < count; i++)
        buckets[scores[i] / BUCKETS]++;
    for (i = 0; i <= BUCKETS; i++) {
        printf("%3d: ", i * BUCKETS);
        for (j = 0; j < buckets[i]; j++)
            putchar('*');
        putchar('\n');
    }
}

int main(void)
{
    int scores[MAX_SCORES];
    int count = read_scores(scores, MAX_SCORES);
    int lo, hi;

    if (count == 0) {
        printf("no scores\n");
        return 1;
    }
    min_max(scores, count, &lo, &hi);
    printf("count: %d\n", count);
    printf("mean:  %.2f\n", mean(scores, count));
    printf("min:   %d\nmax:   %d\n", lo, hi);
    histogram(scores, count);
    return 0;
}
int unused_marker = 1;
