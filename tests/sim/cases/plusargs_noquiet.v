// +noquiet cancels +quiet.
module top;
  initial $dispmon("cpu", 30, "tag 30 still shown");
endmodule
