/* Tables: constant lookup tables, structures and initialised variables. */
#include <stdio.h>

/* Prints a table of planets, then one line of results drawn from a sine table, a table of powers
   and two variables that start with nonzero values and are changed at run time. */
struct planet {
  const char* name;
  unsigned distance;  /* million km */
  unsigned char moons;
};

static const struct planet planets[] = {
    {"Mercury", 58, 0}, {"Venus", 108, 0}, {"Earth", 150, 1},   {"Mars", 228, 2},
    {"Jupiter", 778, 95}, {"Saturn", 1427, 146}, {"Uranus", 2871, 28}, {"Neptune", 4497, 16},
};

static const unsigned char sine[32] = {128, 153, 177, 199, 218, 234, 245, 253, 255, 253, 245,
                                       234, 218, 199, 177, 153, 128, 103, 79,  57,  38,  22,
                                       11,  3,   1,   3,   11,  22,  38,  57,  79,  103};
static const int powers[] = {1, 2, 4, 8, 16, 32, 64, 128, 256, 512, 1024, 2048, 4096};
static unsigned char counters[8] = {1, 2, 3, 4, 5, 6, 7, 8};
static long total = 100000L;

int main(void) {
  unsigned i;
  unsigned sum = 0;
  for (i = 0; i < sizeof planets / sizeof planets[0]; ++i)
    printf("%-8s %5u %3u\n", planets[i].name, planets[i].distance, planets[i].moons);
  /* Takes every fourth entry, eight in all: 128+218+255+218+128+38+1+38 gives 1024. */
  for (i = 0; i < sizeof sine; i += 4) sum += sine[i];
  /* The largest product is 8 * 3 = 24, so the cast back to a byte loses nothing. */
  for (i = 0; i < sizeof counters; ++i) counters[i] = (unsigned char)(counters[i] * 3);
  total += powers[10];
  printf("%u %u %ld\n", sum, counters[7], total);
  return 0;
}
