// A small testbench with a bus master, a memory and a checker, showing the
// monitor's message types, a line built with $writemon, a run-time enable
// change, and the error limit reached in external-finish mode.
`timescale 1ns/1ps

module memory(input clk, input [7:0] addr, input [15:0] wdata, input we);
  reg [15:0] mem [0:255];
  always @(posedge clk)
    if (we) begin
      mem[addr] <= wdata;
      $dispmon("mem", 5, "write [%h] <= %h", addr, wdata);
    end
endmodule

module master(input clk, output reg [7:0] addr, output reg [15:0] wdata, output reg we);
  integer i;
  initial begin
    we = 0; addr = 0; wdata = 0;
    $dispmon("bus", 20, "master starting, %0d writes planned", 4);
    for (i = 0; i < 4; i = i + 1) begin
      @(negedge clk);
      addr = 8'h10 + i; wdata = 16'h1000 * i + 16'hbeef; we = 1;
    end
    @(negedge clk) we = 0;
    // One line built from pieces: only the first gets the prefix.
    $writemon("bus", 30, "addresses written:");
    for (i = 0; i < 4; i = i + 1)
      $writemon("bus", 30, " %0h", 8'h10 + i);
    $dispmon("bus", 30, " (%0d writes)", i);
  end
endmodule

module top;
  reg clk = 0;
  wire [7:0] addr;
  wire [15:0] wdata;
  wire we;
  integer errors, finish_type, pending;

  always #5 clk = ~clk;
  master cpu0(clk, addr, wdata, we);
  memory mem0(clk, addr, wdata, we);

  initial begin
    $dispmon("tb", 0, "demo starts: memory debug is off by default");
    #22 $ch_dispmon("mem", 5, 1);
    #28 $dispmon("tb", 48, "latency above %0d cycles", 3);
    #10 $dispmon("tb", 49, "read back %h, expected %h", 16'hdead, 16'hbeef);
    $dispmon("tb", 49, "a second error: not shown, the limit was reached");
    $check_num_dispmon_errors(errors);
    $check_mon(finish_type, pending);
    $dispmon("tb", 0, "errors %0d, finish type %0d, pending %0d", errors, finish_type, pending);
    if (pending) $fatal(1, "the monitor's error limit was reached");
    $finish;
  end
endmodule
