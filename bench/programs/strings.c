/* Strings: copying, joining, searching and case, printed with printf. */
#include <ctype.h>
#include <stdio.h>
#include <string.h>

/* Joins six words into one shared buffer, raises it to capitals in place, then counts and searches
   in the result, which is why POKEY and A are sought in capitals. */
static const char* const words[] = {"atari", "pokey", "antic", "gtia", "sally", "freddie"};
/* The joined text takes 41 characters and its NUL; more words must stay within the 80. */
static char line[80];

static void shout(char* text) {
  for (; *text != '\0'; ++text) *text = (char)toupper((unsigned char)*text);
}

static unsigned count(const char* text, char wanted) {
  unsigned found = 0;
  for (; *text != '\0'; ++text) found += *text == wanted;
  return found;
}

int main(void) {
  unsigned i;
  line[0] = '\0';
  for (i = 0; i < sizeof words / sizeof words[0]; ++i) {
    if (i > 0) strcat(line, ", ");
    strcat(line, words[i]);
  }
  printf("%s\n", line);
  shout(line);
  printf("%s (%u letters A)\n", line, count(line, 'A'));
  printf("pokey at %d\n", (int)(strstr(line, "POKEY") - line));
  printf("last comma at %d\n", (int)(strrchr(line, ',') - line));
  return 0;
}
