// The error and warning limits, and the two finish modes: at a limit the
// monitor either ends the simulation itself (internal finish), with a notice
// that ends in a "SIM_ERR_STATUS" line, or records a pending finish for the
// testbench and switches warnings and errors off in every unit (external
// finish, the mode at start).
#ifndef KESTRANE_CORE_LIMITS_H
#define KESTRANE_CORE_LIMITS_H

// Check the warning count, then the error count, against their limits; the
// message path runs both after each counted message, in that order.
void warningCheck();
void errorCheck();

#endif
