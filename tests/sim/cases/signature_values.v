// The failure signature: the first failing event with a marker for each value
// of its format. signature_other runs this testbench with other values
// (+value, +at: a hex value without a decimal digit, a number glued to a word)
// and must print the same signature.
module top;
  integer value;
  reg [15:0] bus;
  initial begin
    if (!$value$plusargs("value=%d", value)) value = 7;
    bus = value;
    #1 $dispmon("cpu", 30, "value %0d", value);
    if ($test$plusargs("at")) #13;
    $dispmon("cpu", 49, "read back %0d at %t, bus %h 'h%h, mode \"m%0d\" port%0d data %0h", value, bus, bus, value, value, value);
    $dispmon("cpu", 49, "a second error");
    #1 $finish;
  end
endmodule
