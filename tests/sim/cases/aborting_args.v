// Arguments that Icarus's own routines abort on are refused, each with one
// line naming the task, the argument and the hierarchy, and left alone: the
// run goes on. Writes into expressions and into memory words whose index is
// x or out of range; the text of $time and $stime; octal texts of string and
// real parameters, radix texts of real parameters; radix texts of string
// variables, which Icarus gives as stale bytes.
module top;
  reg [7:0] mem [0:3];
  reg [7:0] a = 1, b = 2;
  integer i, j = 7, k = 2, n;
  integer t, p;
  parameter PS = "abc";
  parameter real PR = 2.5;
  string s = "str";
  initial begin
    #1;
    $check_num_dispmon_errors(a + 1);
    $check_num_dispmon_errors({a, b});
    $check_num_dispmon_errors(mem[i]);
    $check_num_dispmon_errors(mem[j]);
    $check_mon(a + 1, p);
    $check_mon(t, {a, b});
    $check_num_dispmon_errors(mem[k]);
    $check_num_dispmon_errors(n);
    $dispmon("tb", 30, "written: mem[2] = %0d, n = %0d, p = %0d", mem[k], n, p);
    $dispmon("tb", 30, "time as text: [%s] [%s], as numbers: %0d %0d", $time, $stime, $time, $stime);
    $dispmon("tb", 30, "string parameter: [%o] %s %h", PS, PS, PS);
    $dispmon("tb", 30, "real parameter: [%o] [%h] [%b] %d", PR, PR, PR, PR);
    $dispmon("tb", 30, "string variable: %s [%d] [%h]", s, s, s);
    $dispmon("tb", 30, "done");
  end
endmodule
