module top;
  reg [7:0] credit;
  initial begin
    credit = 8'd3;
    repeat (3) begin
      #10 credit = credit - 1;
      $dispmon("link", 5, "sent a packet, credit now %0d", credit);
    end
    $dispmon("link", 22, "waiting for credit");
    #10 $dispmon("link", 49, "timeout with credit %0d", credit);
  end
endmodule
