// +mon_color=auto on a terminal with NO_COLOR set: nothing is coloured.
`include "color_bench.vh"
