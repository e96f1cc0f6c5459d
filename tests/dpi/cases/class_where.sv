// Class code that sends through the macros: +mon_where and the JSON record
// name the caller's file and line, as the testbench was given to Verilator.
package scoreboard_pkg;
  import kestrane_monitor_pkg::*;
  class Scoreboard;
    function void check(int got, int want);
      if (got != want)
        `DISPMON("sb", MON_TAG_ERROR, ("got %0d, want %0d", got, want));
      else
        `WRITEMON("sb", MON_TAG_PLAIN_UPPER, ("match %0d", got));
    endfunction
  endclass
endpackage

module top;
  import scoreboard_pkg::*;
  initial begin
    static Scoreboard sb = new;
    sb.check(3, 3);
    sb.check(4, 5);
    $finish;
  end
endmodule
