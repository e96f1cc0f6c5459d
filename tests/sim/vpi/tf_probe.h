// The task table of the test-only TF probe (see tf_probe.cpp).
#ifndef KESTRANE_TF_PROBE_H
#define KESTRANE_TF_PROBE_H

struct t_tfcell;

// The probe's tasks, ended by a record of type 0.
struct t_tfcell *tf_probe_table();

#endif
