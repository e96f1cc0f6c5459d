// Exhausted memory in the TF layer: with every allocation failing, the texts
// of tf_getcstringp and tf_strgetp cannot be copied. Each failure is reported,
// the text is given as NULL, and the simulation ends after the call.
module top;
  reg [8*16-1:0] text;
  initial begin
    text = "needs a buffer";
    $tf_fail_allocs(1);
    $tf_show(text);
    $display("not reached");
  end
endmodule
