// cDispmon called by other PLI code outside the monitor's own task calls:
// from an end-of-simulation callback there is no task call, and the message
// shows "pli callback" as its instance (Icarus's own layer aborts in
// tf_mipname there); from inside another application's task call it shows
// that call's instance. The error from the callback reaches the limit, and
// the finish that it asks for at the end of the run does no harm.
module sub;
  initial #5 $dispmon_from_task("other", 0, "from another application's task call");
endmodule

module top;
  sub s1();
  initial begin
    $enable_dispmon_finish(1);
    $dispmon_at_end("other", 49, "an error from the end-of-simulation callback");
    #10 $dispmon("tb", 0, "the last message of the run");
  end
endmodule
