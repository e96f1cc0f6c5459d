// The design of the Python benchmark: nothing but a top for cocotb.
module top;
endmodule
