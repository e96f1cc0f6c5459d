// signature_values with other values and another time of the failing check:
// the same signature.
`include "signature_values.v"
