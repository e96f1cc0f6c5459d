// +mon_color=always colours a pipe too.
`include "color_bench.vh"
