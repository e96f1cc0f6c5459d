// Wrong use of the tasks at run time: each is reported on a line of its own,
// without a tag string, and changes nothing.
module top;
  integer n;
  initial begin
    $dispmon("tb", 50, "tag out of range");
    $check_num_dispmon_errors();
    $check_mon(n);
    $enable_dispmon_finish();
    $ch_dispmon("tb", 5);
    $ch_dispmon("tb", 0, 1);
    $ch_dispmon("tb", 5, 2);
    $parse_ch_dispmon("a=1=1", "b=1=1");
    $parse_ch_dispmon("mem=5=1, dma=5=1,Dma=5=1,a_unit_name_longer_than_35_characters=5=1");
  end
endmodule
