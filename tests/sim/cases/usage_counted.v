// The testbench of usage_apart without +mon_usage_apart: the compile-time
// report counts as an error and reaches the default error limit of 1 at
// once, so the real error later is muted; the notice after the report names
// the option that keeps them apart.
`include "usage_apart.v"
