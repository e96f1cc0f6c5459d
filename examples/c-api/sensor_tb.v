// Drives the sensor application's tasks next to ordinary $dispmon calls.
`include "monitor.vh"

module top;
  reg [7:0] temp;
  initial begin
    temp = 8'd42;
    $sensor_sample("core", 40);    // a debug reading: hidden at start
    $sensor_debug(1);
    #10 $sensor_sample("core", 45);
    $sensor_sample("dram", 71);    // above the limit: a warning
    $sensor_log("core at %0d degrees, in %m at %t", temp);
    $sensor_debug(0);
    #10 $sensor_sample("core", 50);  // hidden again
    $sensor_summary;
    $dispmon("tb", `MON_TAG_PLAIN, "done");
  end
endmodule
