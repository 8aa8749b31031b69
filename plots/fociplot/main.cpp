#include "plots/fociplot/fociplot.hpp"

int main(int argc, char** argv) { return plots::RunPlot(fociplot::kProgram, argc, argv); }
