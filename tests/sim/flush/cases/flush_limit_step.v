`include "flush_limit.vh"
