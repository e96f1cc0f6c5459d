// Times from 2^32 ticks on print exactly, in the prefix, in %t and in the
// TIME line of an internal finish, as unsigned 64-bit counts of ticks (1 ps
// here: 2^32 ticks are about 4.3 ms), whichever way the library is loaded.
// Icarus's own time text under cadpli gives 4294967300 as "100000004".
`timescale 1ps/1ps
module top;
  initial begin
    $enable_dispmon_finish(1);
    $dispmon("t", 0, "at %t");
    #4294967295 $dispmon("t", 0, "last tick below 2^32: %t");
    #1 $dispmon("t", 0, "2^32 ticks: %t");
    #4 $dispmon("t", 48, "a warning at %t");
    $writemon("t", 0, "an open line at %t, ");
    $dispmon("t", 49, "an error at %t");
    #5000000000 $dispmon("t", 0, "5 ms later: %t");
    #(64'd18446744064414584315) $dispmon("t", 49, "the last tick: %t");
  end
endmodule
