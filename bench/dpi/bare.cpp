// The bare DPI function of the floor loop: takes the monitor's arguments and
// answers no.
#include <svdpi.h>

extern "C" svBit bench_dpi_bare(const char *, int) { return 0; }
