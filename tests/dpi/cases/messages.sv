// Every DPI function and both macros, from module, nested module, generate
// block and class code; the plusargs variants share this one build.
package talk_pkg;
  import kestrane_monitor_pkg::*;
  class Talker;
    int evaluated = 0;
    function int costly();
      evaluated++;
      return 7;
    endfunction
    function void talk();
      dispmon("cls", MON_TAG_PLAIN_UPPER, "from class code, 100% done");
      `DISPMON("cls", 5, ("class debug %0d", costly()));
      `DISPMON("cls", MON_TAG_PLAIN_UPPER, ("class plain %0d", costly()));
    endfunction
  endclass
endpackage

module leaf #(parameter int D = 20);
  `include "kestrane_monitor.svh"
  initial #D dispmon("leaf", 30, "from a nested module");
endmodule

module mid;
  `include "kestrane_monitor.svh"
  leaf u_leaf();
  for (genvar i = 0; i < 2; i++) begin : g
    initial #(30 + i) dispmon("gen", 30, $sformatf("from generate block %0d", i));
    leaf #(.D(21 + i)) u_gleaf();
  end
endmodule

module top;
  import kestrane_monitor_pkg::*;
  `include "kestrane_monitor.svh"
  int evaluated = 0;
  function automatic int costly();
    evaluated++;
    return evaluated;
  endfunction

  mid u0();

  initial begin
    static talk_pkg::Talker t = new;
    int count, finish_type, pending;
    // Tag 0 first: it builds the unit table, so the start-up notices come first.
    dispmon("tb", MON_TAG_PLAIN, "start");
    t.talk();
    $display("class arguments evaluated %0d times", t.evaluated);

    // A suppressed message does not evaluate its arguments.
    `DISPMON("tb", 3, ("debug %0d", costly()));
    `DISPMON("tb", 25, ("info %0d", costly()));
    `DISPMON("tb", 30, ("plain %0d", costly()));
    `WRITEMON("tb", 30, ("open %0d ", costly()));
    `WRITEMON("tb", 5, ("hidden %0d ", costly()));
    `DISPMON("other", 0, ("closes the line %0d", costly()));
    $display("arguments evaluated %0d times", evaluated);
    $display("enabled: tb/3=%0d tb/25=%0d tb/30=%0d tb/49=%0d tb/50=%0d", dispmon_enabled("tb", 3),
             dispmon_enabled("tb", 25), dispmon_enabled("tb", 30), dispmon_enabled("tb", 49),
             dispmon_enabled("tb", 50));

    // $writemon lines, with text of several lines and '%' in it.
    writemon("tb", 30, "a line in ");
    writemon("tb", 30, "three pieces, ");
    dispmon("tb", 30, "ending here");
    dispmon("tb", 30, "two\nlines at 50%");
    dispmon("tb", 51, "tag out of range");

    // Enables changed at run time.
    ch_dispmon("tb", 3, 1);
    `DISPMON("tb", 3, ("debug shown now %0d", costly()));
    ch_dispmon("tb", 3, 0);
    dispmon("tb", 3, "debug off again");
    ch_dispmon("tb", 0, 1);
    ch_dispmon("tb", 5, 2);
    parse_ch_dispmon("net=20=1,bad item,net=49=0");
    dispmon("net", 20, "net info shown");
    dispmon("net", 49, "net error hidden");

    // Expected messages: shown with their own label and not counted; one
    // awaited while its tag is off still reaches the list through the macro.
    dispmon_expect("exp", MON_TAG_WARNING, 1, "");
    dispmon("exp", MON_TAG_WARNING, "an expected warning");
    ch_dispmon("exp", MON_TAG_WARNING, 0);
    dispmon_expect("exp", MON_TAG_WARNING, 1, "late");
    $display("awaited with its tag off: enabled=%0d", dispmon_enabled("exp", MON_TAG_WARNING));
    `DISPMON("exp", MON_TAG_WARNING, ("late %0d", costly()));
    $display("taken: enabled=%0d", dispmon_enabled("exp", MON_TAG_WARNING));

    // Warnings and errors, the counts and the pending finish.
    #10;
    check_mon(finish_type, pending);
    $display("before the limit: finish_type=%0d pending=%0d", finish_type, pending);
    dispmon("tb", MON_TAG_WARNING, "a warning");
    dispmon("tb", MON_TAG_ERROR, "an error");
    check_num_dispmon_errors(count);
    check_mon(finish_type, pending);
    $display("errors=%0d finish_type=%0d pending=%0d", count, finish_type, pending);
    dispmon("tb", MON_TAG_ERROR, "a second error");
    enable_dispmon_finish(MON_FINISH_EXTERNAL);
    #40;
    dispmon("tb", MON_TAG_PLAIN, "end");

    // A macro evaluates its unit and its tag once, shown or not.
    `DISPMON(next_unit(), 30, ("unit asked once"));
    `WRITEMON("tb", next_tag(), ("tag asked once, "));
    `DISPMON("tb", next_tag() - 27, ("debug tag asked once"));
    dispmon("tb", 30, "line closed");
    $display("units asked %0d times, tags %0d times", units_asked, tags_asked);
    // A macro is one statement, also between if and else.
    if (units_asked == 1) `DISPMON("tb", 30, ("in an if")); else `DISPMON("tb", 30, ("in its else"));
    if (units_asked == 2) `WRITEMON("tb", 30, ("in an if")); else `DISPMON("tb", 30, ("in its else"));
    $finish;
  end

  int units_asked = 0, tags_asked = 0;
  function automatic string next_unit();
    units_asked++;
    return $sformatf("u%0d", units_asked);
  endfunction
  function automatic int next_tag();
    tags_asked++;
    return 30;
  endfunction
endmodule
