// fociplot's loops and crossing rule in plain double as a whole process, drawing nothing: what
// a headless fociplot run is measured against.
#include <cstdio>

#include "bench/double_loops.hpp"

int main() {
  std::printf("%ld\n", bench::FociInDouble());
  return 0;
}
