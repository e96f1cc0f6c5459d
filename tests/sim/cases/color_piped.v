// +mon_color=auto with standard output a pipe: nothing is coloured and
// nothing is said, the output is that of a run without the option.
`include "color_bench.vh"
