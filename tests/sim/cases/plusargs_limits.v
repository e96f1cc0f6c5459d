// +maxerror= and +maxwarning with a number directly behind the bare prefix.
module top;
  integer n, t, p;
  initial begin
    $dispmon("tb", 49, "error 1");
    $dispmon("tb", 49, "error 2");
    $dispmon("tb", 48, "warning 1");
    $dispmon("tb", 48, "warning 2");
    $check_num_dispmon_errors(n);
    $check_mon(t, p);
    $display("errors %0d, finish type %0d, pending %0d", n, t, p);
    $dispmon("tb", 49, "error 3 reaches the limit");
    $check_mon(t, p);
    $display("finish type %0d, pending %0d", t, p);
  end
endmodule
