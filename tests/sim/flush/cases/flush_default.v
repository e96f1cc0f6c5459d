`include "flush_body.vh"
