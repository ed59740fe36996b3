#pragma once
// The 6-byte real in which the concentrations are stored: 1 sign bit, an 8-bit
// exponent and a 40-bit significand with a hidden leading 1. A value is rounded
// to the nearest value of this format when it is stored (a tie away from zero)
// and widened without change when it is read, so its precision shows in the
// texts: 350 x 0.001 is held as 0.349999999999909...

// The nearest 6-byte real to x, as a double. Underflow gives 0; a magnitude
// beyond the format's range is an overflow error.
double to_real48(double x);
