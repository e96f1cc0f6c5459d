// +mon_color=auto with standard output on a terminal: the severity of each
// warning and error that counts is coloured, on every line of its message;
// the log gets the plain text.
`include "color_bench.vh"
