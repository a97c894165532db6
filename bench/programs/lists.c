/* A linked list on the heap, sprintf and a recursive function. */
#include <stdio.h>
#include <stdlib.h>

/* Builds a list of ten squares by pushing at the front, reverses it in place so that it prints
   from 1 to 100, prints 10! and then frees the nodes. */
struct node {
  struct node* next;
  int value;
};

static struct node* push(struct node* list, int value) {
  struct node* node;
  node = (struct node*)malloc(sizeof(struct node));
  /* Out of memory, the list comes back unchanged and stays usable, one value short. */
  if (node == NULL) return list;
  node->next = list;
  node->value = value;
  return node;
}

static struct node* reverse(struct node* list) {
  struct node* done = NULL;
  while (list != NULL) {
    struct node* next = list->next;
    list->next = done;
    done = list;
    list = next;
  }
  return done;
}

static unsigned long factorial(unsigned n) { return n <= 1 ? 1 : n * factorial(n - 1); }

int main(void) {
  static char text[40];
  struct node* list = NULL;
  struct node* node;
  int i;
  for (i = 1; i <= 10; ++i) list = push(list, i * i);
  list = reverse(list);
  for (node = list; node != NULL; node = node->next) printf("%d ", node->value);
  sprintf(text, "10! = %lu", factorial(10));
  puts(text);
  while (list != NULL) {
    /* The link is read before free, since the node may not be touched afterwards. */
    node = list->next;
    free(list);
    list = node;
  }
  return 0;
}
