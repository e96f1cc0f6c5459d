// The VPI module host: monitor.vpi, which Icarus loads natively (vvp -m).
// The module registers the monitor's PLI 1.0 task table as VPI system tasks
// (startup.cpp) and brings its own TF layer over VPI (tf_layer.cpp), the
// PLI 1.0 TF routines that the monitor calls, with the shared ones of
// vpi_common/. Nothing here is exported from the module but
// vlog_startup_routines.
#ifndef KESTRANE_HOSTS_VPI_TF_LAYER_H
#define KESTRANE_HOSTS_VPI_TF_LAYER_H

struct t_tfcell;

// Registers every task of p_table, a PLI 1.0 table ended by a record of type
// 0, with vpi_register_systf: a checktf becomes the compiletf and the calltf
// the calltf, each wrapped so that the TF routines work on that task call.
// Records that are not tasks are reported and left out. The table must stay
// valid for the whole run.
void tf_vpi_register(struct t_tfcell *p_table) noexcept;

#endif
