#include "plots/scanplot/scanplot.hpp"

int main(int argc, char** argv) { return plots::RunPlot(scanplot::kProgram, argc, argv); }
