// The module of an included file, for mon_where.v.
module sub;
  initial #2 $dispmon("sub", 30, "from %m");
endmodule
