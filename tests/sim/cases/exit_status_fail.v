// +mon_exit_status without +mon_summary: an error shown makes the run fail,
// so vvp exits with status 1 after $finish, and the result line says why.
module top;
  initial begin
    $dispmon("tb", 49, "one error");
    #1 $finish;
  end
endmodule
