// The TF layer of the native VPI module: the PLI 1.0 TF routines that the
// monitor calls, implemented on VPI, and the registration of a PLI 1.0 task
// table as VPI system tasks. Nothing here is exported from the module.
#ifndef KESTRANE_TF_VPI_H
#define KESTRANE_TF_VPI_H

struct t_tfcell;

// Registers every task of p_table, a PLI 1.0 table ended by a record of type
// 0, with vpi_register_systf: a checktf becomes the compiletf and the calltf
// the calltf, each wrapped so that the TF routines work on that task call.
// Records that are not tasks are reported and left out. The table must stay
// valid for the whole run.
void tf_vpi_register(struct t_tfcell *p_table) noexcept;

#endif
