/* Function pointers: a command table, a callback and qsort's comparator. */
#include <stdio.h>
#include <stdlib.h>

/* Runs 12 and 4 through a table that pairs a symbol with a function pointer, then sorts a small
   array with qsort and prints it by handing a function to each. */
typedef int (*operation)(int, int);

static int add(int a, int b) { return a + b; }
static int subtract(int a, int b) { return a - b; }
static int multiply(int a, int b) { return a * b; }
/* A zero divisor gives 0 here, so a call through the table never divides by zero. */
static int divide(int a, int b) { return b != 0 ? a / b : 0; }

struct command {
  char symbol;
  operation run;
};

static const struct command commands[] = {
    {'+', add}, {'-', subtract}, {'*', multiply}, {'/', divide},
};

/* A negative result puts a first: 3 against 42 gives -39, so 3 comes earlier. */
static int ascending(const void* a, const void* b) { return *(const int*)a - *(const int*)b; }

static void each(const int* values, unsigned count, void (*visit)(int)) {
  unsigned i;
  for (i = 0; i < count; ++i) visit(values[i]);
}

static void show(int value) { printf("%d ", value); }

int main(void) {
  static int values[] = {42, 7, 19, 3, 88, 61, 5};
  unsigned i;
  for (i = 0; i < sizeof commands / sizeof commands[0]; ++i)
    printf("12 %c 4 = %d\n", commands[i].symbol, commands[i].run(12, 4));
  qsort(values, sizeof values / sizeof values[0], sizeof values[0], ascending);
  each(values, sizeof values / sizeof values[0], show);
  printf("\n");
  return 0;
}
