// The failure signature: the first failing event with the parts of its text
// that vary masked. signature_other runs this testbench with other values
// (+value, +at) and must print the same signature.
module top;
  integer value;
  reg [15:0] bus;
  initial begin
    if (!$value$plusargs("value=%d", value)) value = 7;
    bus = value;
    #1 $dispmon("cpu", 30, "value %0d", value);
    if ($test$plusargs("at")) #13;
    $dispmon("cpu", 49, "read back %0d at %t, bus %h 'h%h, mode \"m%0d\"", value, bus, bus, value);
    $dispmon("cpu", 49, "a second error");
    #1 $finish;
  end
endmodule
