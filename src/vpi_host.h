// What a host can tell the shared VPI host services (vpi_host.cpp).
#ifndef KESTRANE_VPI_HOST_H
#define KESTRANE_VPI_HOST_H

// Declares the simulator's VPI gone: from then on the time and the precision
// are the last ones read, and there is no command line. The DPI-C library
// calls it at process exit, when a Verilator model has destroyed its context
// and with it every VPI answer.
void vpi_host_gone();

// Whether an object of VPI type p_type is a variable of bits (a reg, an
// integer or time variable, or one of the SystemVerilog integer types), which
// a value can be written into. Memory words are not among them.
bool vpi_is_bit_variable(int p_type);

#endif
