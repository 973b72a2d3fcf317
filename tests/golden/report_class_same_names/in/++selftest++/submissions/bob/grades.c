// Boris Petrov - exercise 3 (statistics)
// compile: gcc -Wall -o grades boris_grades.c

#include <stdio.h>
#include <stdlib.h>

#define MAX_SCORES  1000    // more than enough for one course
#define BUCKETS     10


// Read the input. Bad values are reported and dropped.
static int read_scores(int* scores, int max)
{
	int count=0;
	int value;

	while (count<max && scanf("%d",&value)==1) {
		if (value<0 || value>100) {
			fprintf(stderr, "bad score %d, skipped\n", value);
			continue;
		}
		scores[count++]=value;
	}
	return count;
}

// Average of all scores
static double mean(const int* scores, int count)
{
	long sum=0;
	int i;

	for (i=0; i<count; i++)
		sum += scores[i];
	return count>0 ? (double)sum/count : 0.0;
}

// lowest and highest score
static void min_max(const int* scores, int count, int* lo, int* hi)
{
	int i;

	*lo=100;
	*hi=0;
	for (i=0; i<count; i++) {
		if (scores[i]<*lo)
			*lo=scores[i];
		if (scores[i]>*hi)
			*hi=scores[i];
	}
}

// Print a bar chart of the scores
static void histogram(const int* scores, int count)
{
	int buckets[BUCKETS+1] = {0};
	int i, j;

	for (i=0; i<count; i++)
		buckets[scores[i]/BUCKETS]++;
	for (i=0; i<=BUCKETS; i++) {
		printf("%3d | ", i*BUCKETS);
		for (j=0; j<buckets[i]; j++)
			putchar('*');
		putchar('\n');
	}
}

int main(void)
{
	int scores[MAX_SCORES];
	int count, lo, hi;

	count = read_scores(scores, MAX_SCORES);
	if (count == 0) {
		puts("Nothing to do.");
		return EXIT_SUCCESS;
	}
	printf("Scores read: %d\n", count);
	min_max(scores, count, &lo, &hi);
	printf("Lowest %d, highest %d\n", lo, hi);
	printf("Average %.1f\n", mean(scores, count));
	histogram(scores, count);
	return EXIT_SUCCESS;
}
