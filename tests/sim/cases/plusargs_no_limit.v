// +maxerror=none: no error limit, so every error is shown and no finish is
// pending; +maxwarning=0 is not a limit, so the notice of the default comes
// with the way to ask for none.
module top;
  integer t, p;
  initial begin
    repeat (3) $dispmon("tb", 49, "an error");
    repeat (5) $dispmon("tb", 48, "a warning");
    $check_mon(t, p);
    $display("finish type %0d, pending %0d", t, p);
  end
endmodule
