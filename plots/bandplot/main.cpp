#include "plots/bandplot/bandplot.hpp"

int main(int argc, char** argv) { return plots::RunPlot(bandplot::kProgram, argc, argv); }
