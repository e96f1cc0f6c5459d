// +debug_all and +info_all switch on every debug and info tag.
module top;
  initial begin
    $dispmon("cpu", 1, "debug 1");
    $dispmon("cpu", 19, "debug 19");
    $dispmon("cpu", 20, "info 20");
    $dispmon("cpu", 29, "info 29");
  end
endmodule
