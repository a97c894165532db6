#include <cstdlib>  // with glibc, defines __GLIBC__

#include "cli/RunDriver.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

int main(int argc, char** argv) {
#if defined(__GLIBC__)
  // The collection run's workers each free a file's buffers before they take
  // the next file. By default glibc then gives the top of each thread's heap
  // back to the kernel, and the next file faults it in again: eight workers
  // spent a quarter more CPU time than one. Freed memory is kept up to 32 MiB
  // a heap; blocks of 4 MiB and more come from the kernel and go back to it.
  mallopt(M_MMAP_THRESHOLD, 4 << 20);
  mallopt(M_TRIM_THRESHOLD, 32 << 20);
#endif
  return RunTolvane(argc, argv);
}
