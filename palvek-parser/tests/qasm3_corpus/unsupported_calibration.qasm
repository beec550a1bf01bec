// expect: unsupported
OPENQASM 3.0;
defcalgrammar "openpulse";
cal { extern port d0; }
defcal x $0 { play(d0, drag(1, 2)); }
