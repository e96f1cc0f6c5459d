// $ch_dispmon and $parse_ch_dispmon with wrong argument counts, non-string
// arguments, names of 35 and 36 characters and monitor specs of 4 KiB.
`timescale 1ns/1ns
module top;
  reg [8*8-1:0] rname;
  reg [8*16-1:0] rspec;
  reg [8*4096-1:0] spec_tail, spec_name, spec_commas;
  initial begin
    rname = "regunit";
    rspec = "regspec=30=1";
    spec_tail = {"tb=21=1", {4089{"z"}}};
    spec_name = {{4090{"a"}}, "=20=1,"};
    spec_commas = {{2048{","}}, "cpu=22=1", {2040{","}}};
    // Argument counts.
    $ch_dispmon("tb");
    $ch_dispmon("tb", 20);
    $ch_dispmon("tb", 20, 1, 5);
    $parse_ch_dispmon("tb=20=1", "cpu=20=1");
    // Non-string arguments are read as text.
    $ch_dispmon(rname, 20, 1);
    $ch_dispmon(32'h2a, 20, 1);
    $parse_ch_dispmon(rspec);
    $parse_ch_dispmon(32'h2a);
    // 35 characters is the longest name of a monitor spec item.
    $parse_ch_dispmon("abcdefghijklmnopqrstuvwxyz012345678=20=1");
    $parse_ch_dispmon("abcdefghijklmnopqrstuvwxyz0123456789=20=1");
    $ch_dispmon("abcdefghijklmnopqrstuvwxyz0123456789", 20, 1);
    // 4 KiB monitor specs.
    $parse_ch_dispmon(spec_tail);
    $parse_ch_dispmon(spec_name);
    $parse_ch_dispmon(spec_commas);
  end
endmodule
