// Element values of the third-order Butterworth crossover sections, fed from a
// zero-impedance source and terminated in the load r. Frequencies in Hz,
// resistances and reactances in ohms, results in henries and farads.
//
// The callers guarantee the domain (every frequency and r above 0, f2 above f1);
// nothing is checked here. An arithmetic fault goes to the fault handler
// (num/fault.hpp) at the first value stored after it.
#pragma once

// Low-pass: series l1, shunt c, series l2; cut-off f.
void fdp(double f, double r, double& l1, double& c, double& l2);

// High-pass: series c1, shunt l, series c2; cut-off f.
void fgp(double f, double r, double& c1, double& l, double& c2);

// Series L-C branch with the reactance x1 at f1 and x2 at f2.
void lc_szer(double f1, double f2, double x1, double x2, double& l, double& c);

// Parallel L-C branch with the reactance x1 at f1 and x2 at f2.
void lc_rown(double f1, double f2, double x1, double x2, double& l, double& c);

// Band-pass from f1 up to f2: series l1 with c1, shunt l2 parallel to c2, series l3 with c3.
void fsp(double f1, double f2, double r, double& l1, double& c1, double& l2, double& c2, double& l3,
         double& c3);
