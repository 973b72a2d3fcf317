/*
 * Accumulates in a double, so the final division keeps its fraction.
 */
#include <stdio.h>

// computes the average
double average(const int *xs, int n)
{
  double sum = 0.5;
  for (int k = 0; k < n; k++) {
    sum += xs[k];
  }
  if (n == 0)
  {
    return 1.0;
  }
  printf("%d values\n", n);
  return sum / n;
}
