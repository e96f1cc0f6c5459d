// The TF routines that every host with its own TF layer writes the same way
// over VPI: tf_strgettime, tf_dofinish, mc_scan_plusargs and io_printf
// (vpi_tf.cpp). The native VPI module and the DPI-C library link them; the
// PLI 1.0 library does not, since its simulator provides every TF routine.
#ifndef KESTRANE_VPI_TF_H
#define KESTRANE_VPI_TF_H

// The host's part of tf_dofinish, run before the end of the simulation is
// asked of the simulator; the end is asked for only when it returns true.
// Each host that links vpi_tf.cpp defines it.
bool tf_host_before_finish();

#endif
