// What a host can tell the shared VPI host services (vpi_host.cpp).
#ifndef KESTRANE_VPI_HOST_H
#define KESTRANE_VPI_HOST_H

// Declares the simulator's VPI gone: from then on the time and the precision
// are the last ones read, and there is no command line. The DPI-C library
// calls it at process exit, when a Verilator model has destroyed its context
// and with it every VPI answer.
void vpi_host_gone();

#endif
