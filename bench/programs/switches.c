/* Switch statements, dense and sparse, and a small state machine. */
#include <stdio.h>

/* Maps numbers to names and weights through two switches, one over adjoining keys and one over
   scattered ones, and counts the space-separated tokens of a text with a three-state machine. */
static const char* month(unsigned char number) {
  switch (number) {
    case 1: return "January";
    case 2: return "February";
    case 3: return "March";
    case 4: return "April";
    case 5: return "May";
    case 6: return "June";
    case 7: return "July";
    case 8: return "August";
    case 9: return "September";
    case 10: return "October";
    case 11: return "November";
    case 12: return "December";
    default: return "?";
  }
}

static int weight(int key) {
  switch (key) {
    case -100: return 1;
    case 7: return 2;
    case 300: return 3;
    case 4096: return 4;
    case 12345: return 5;
    default: return 0;
  }
}

enum state { idle, number, word };

/* A token is counted once, on leaving idle, and only a space ends it: D1 stays one word, and the
   text in main gives 6. */
static unsigned tokens(const char* text) {
  enum state state = idle;
  unsigned count = 0;
  for (; *text != '\0'; ++text) {
    const char c = *text;
    switch (state) {
      case idle:
        if (c >= '0' && c <= '9') {
          state = number;
          ++count;
        } else if (c != ' ') {
          state = word;
          ++count;
        }
        break;
      case number:
        if (c == ' ') state = idle;
        break;
      case word:
        if (c == ' ') state = idle;
        break;
    }
  }
  return count;
}

int main(void) {
  unsigned char m;
  /* 13 is past the last case and prints the question mark. */
  for (m = 1; m <= 13; ++m) printf("%u %s\n", m, month(m));
  /* Prints 2 4 0, as 8 has no case. */
  printf("%d %d %d\n", weight(7), weight(4096), weight(8));
  printf("%u tokens\n", tokens("load 3 files from D1 now"));
  return 0;
}
